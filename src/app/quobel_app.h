#pragma once
// CQuobelApp: start-up of the window program, the single instance, the application
// font, the main window's run and the shutdown steps.

#include <QApplication>
#include <QString>

#include <string>
#include <thread>

namespace quobel {

struct AppOptions {
    std::string program_dir;  // empty: beside the executable, else ../share/quobel/
    std::string data_dir;     // empty: the local application data folder + appdir
    bool simulate = false;    // the simulated devices instead of the connected ones
    bool trace = false;       // every device exchange on standard output
    std::string language;     // not empty: this language folder for this run, lang.ini untouched
    QString screenshot_dir;   // not empty: render the named states there and end
    int sdk_port = 0;         // --sdk-server[=PORT]; 0: as [OPT] SdkServer says
};

// Parses the command line; false (with the message in *error, empty for --help)
// when the program is not to run.
bool ParseAppOptions(int argc, char** argv, AppOptions& options, std::string* error);
extern const char* const kAppUsage;

class CQuobelApp : public QApplication {
    Q_OBJECT
public:
    CQuobelApp(int& argc, char** argv, AppOptions options);
    ~CQuobelApp() override;

    // Start-up, the window's run, shutdown; the process exit code.
    int Run();

private:
    int RunWindow();
    void Shutdown();

    AppOptions m_opt;
    int m_nFontId = -1;
    bool m_bMainWindowRan = false;
    std::jthread m_fontDatabase;  // ends before the application it reads in
};

}  // namespace quobel
