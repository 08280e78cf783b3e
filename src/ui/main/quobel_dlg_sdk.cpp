// The window's side of the lighting SDK server: it runs on its own thread and hands
// each client's change to the window by a queued call.

#include <cstdio>
#include <utility>

#include "base/log.h"
#include "config/sdk_options.h"
#include "platform/ini.h"
#include "sdk/published_host.h"
#include "sdk/sdk_server.h"
#include "ui/main/quobel_dlg.h"

namespace quobel {

bool CQuobelDlg::StartSdkServer(std::uint16_t port) {
    StopSdkServer();
    // The forward runs on the server's thread; the server is stopped (and joined) before
    // the window goes, and a call queued to a window that went is dropped by Qt.
    m_sdkHost = std::make_unique<sdk::PublishedHost>(
        m_published, [this](DeviceKind kind, ProfileChange change, std::uint32_t flags, bool save) {
            QMetaObject::invokeMethod(
                this, [this, kind, change = std::move(change), flags, save] { OnSdkChange(kind, change, flags, save); },
                Qt::QueuedConnection);
        });
    m_sdkServer = std::make_unique<sdk::Server>(sdk::Service{sdk::MakeDevices(*m_env.config, *m_env.texts), m_sdkHost.get()});
    std::string note, error;
    if (!m_sdkServer->Start(port, port == kSdkDefaultPort, &note, &error)) {
        std::fprintf(stderr, "quobel: the lighting SDK server is off: %s\n", error.c_str());
        LogPrint("SDK server off: %s", error.c_str());
        m_sdkServer.reset();
        m_sdkHost.reset();
        return false;
    }
    if (!note.empty()) {
        std::fprintf(stderr, "quobel: %s\n", note.c_str());
        LogPrint("%s", note.c_str());
    }
    return true;
}

void CQuobelDlg::StopSdkServer() {
    if (m_sdkServer) m_sdkServer->Stop();
    m_sdkServer.reset();
    m_sdkHost.reset();
}

void CQuobelDlg::SetSdkServer(bool on) {
    if (!on) {
        StopSdkServer();
        return;
    }
    const Config& cfg = *m_env.config;
    const std::uint16_t port = m_env.sdkPort != 0 ? m_env.sdkPort
                                                  : ReadSdkOptions(IniFile::Load(cfg.szAppPath + "cfg.ini"), IniFile{}).port;
    (void)StartSdkServer(port);
}

std::uint16_t CQuobelDlg::SdkServerPort() const { return m_sdkServer ? m_sdkServer->Port() : 0; }

void CQuobelDlg::OnSdkChange(DeviceKind kind, const ProfileChange& change, std::uint32_t flags, bool save) {
    ProfileData* p = m_profiles.Current();
    if (!p) return;
    change(*p);
    Publish();
    if (flags != 0) {
        AfterMacros([this, kind, flags] {
            Publish();
            (void)m_threads->RequestApplyJoining(kind, flags);
        });
    }
    if (save) SaveProfileFiles();
    // A stream of changes refreshes each kind's pages once, after the last one queued.
    const bool queued = m_nSdkStale != 0;
    m_nSdkStale |= 1u << Index(kind);
    if (queued) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const unsigned stale = std::exchange(m_nSdkStale, 0u);
            for (DeviceKind k : kDeviceKinds) {
                if (stale & (1u << Index(k))) RefreshKindPages(k);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace quobel
