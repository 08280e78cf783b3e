/*
 * Provides two helpers for the mouse-page UI tests: a temporary program folder whose cfg.ini has
 * some keys edited, and a way to reach a command through the skinned menus with the pointer.
 * EditedProgramFolder links each program file except cfg.ini into its own folder, then writes a
 * rewritten cfg.ini there. ClickMenuCommand finds the item's chain of parents and clicks one row
 * per menu level, from the open top-level menu down through each sub-menu that opens.
 * ChooseFunction clicks a button's caption first, so that its menu is open.
 */
#include "ui/mouse_fixture.h"

#include <QTest>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ui/pages/key_ms_dlg.h"
#include "ui/pointer_fixture.h"
#include "ui/skin/png_btn.h"

namespace quobel::test {

namespace {

// Returns the text before the first '='. A line without '=' comes back whole, because find gives
// npos and substr then runs to the end; for example "Dpi=800" gives "Dpi".
std::string KeyOf(const std::string& line) { return line.substr(0, line.find('=')); }

}  // namespace

EditedProgramFolder::EditedProgramFolder(const CfgEdits& edits) {
    namespace fs = std::filesystem;
    const fs::path program(QUOBEL_PROGRAM_DIR);
    for (const auto& entry : fs::directory_iterator(program)) {
        if (entry.path().filename() == "cfg.ini") continue;
        fs::create_symlink(entry.path(), fs::path(dir_.path()) / entry.path().filename());
    }
    std::ifstream in(program / "cfg.ini", std::ios::binary);
    std::ostringstream out;
    std::string section;
    // Holds "section/key" for each edit already written in place, so that flush does not write
    // that edit a second time.
    std::set<std::string> done;
    // Writes the edits of a section that no existing line took. It runs when the next header
    // starts and after the last line, so new keys land at the end of their own section.
    const auto flush = [&](const std::string& sec) {
        const auto it = edits.find(sec);
        if (it == edits.end()) return;
        for (const std::string& line : it->second) {
            if (!done.count(sec + "/" + KeyOf(line))) out << line << "\r\n";
        }
    };
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            flush(section);
            // Takes the name between '[' and the first ']'; for example "[Mouse]" gives "Mouse".
            section = line.substr(1, line.find(']') - 1);
            out << line << "\r\n";
            continue;
        }
        const auto it = edits.find(section);
        bool replaced = false;
        // Only lines holding '=' that do not start with ';' can be replaced, so comment lines pass
        // through untouched.
        if (it != edits.end() && line.find('=') != std::string::npos && line[0] != ';') {
            for (const std::string& e : it->second) {
                // The first edit with the same key replaces the whole line; for example the edit
                // "Dpi=800" takes the place of "Dpi=400".
                if (KeyOf(e) == KeyOf(line)) {
                    out << e << "\r\n";
                    done.insert(section + "/" + KeyOf(e));
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out << line << "\r\n";
    }
    flush(section);
    WriteText(dir_ / "cfg.ini", out.str());
}

bool ClickMenuCommand(CSkinMenu* menu, const std::vector<MenuItemEx>& items, int cmd) {
    int target = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].nCmd == cmd) {
            target = static_cast<int>(i);
            break;
        }
    }
    if (target < 0) return false;
    // Indices run from the item up through nParent to a top-level item and are then walked in
    // reverse. For example, item 5 whose parent is top-level item 2 gives the path {5, 2}, so row
    // 2 is clicked first and row 5 next.
    std::vector<int> path{target};
    while (items[static_cast<std::size_t>(path.back())].nParent != MenuItemEx::kTopLevel) {
        path.push_back(items[static_cast<std::size_t>(path.back())].nParent);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (menu == nullptr) return false;
        const auto& rows = menu->Rows();
        // Rows() holds item indices; the position of the match is the row number that RowRect
        // takes.
        const auto row = std::find(rows.begin(), rows.end(), *it);
        if (row == rows.end()) return false;
        const QPoint at = ScreenPoint(menu, menu->RowRect(static_cast<int>(row - rows.begin())).center());
        // A click on a row with a sub-menu opens it; on the item, chooses it.
        PointerClick(at);
        if (*it == target) return true;
        // Clicking a parent row opened its sub-menu, which becomes the menu to search at the next
        // level.
        menu = menu->SubMenu();
    }
    return false;
}

bool ChooseFunction(CKeyMsDlg& page, int button, int cmd) {
    PointerClick(ScreenPoint(page.Caption(button)));
    return ClickMenuCommand(CSkinMenu::OpenMenu(), page.BuildMenu(button), cmd);
}

}  // namespace quobel::test
