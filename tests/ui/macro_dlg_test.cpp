/*
 * Drives the macro editor dialog as a user would, with pointer clicks on its trees, menus and
 * buttons and key events sent to the dialog. It then checks the rows the dialog shows, the records
 * in the host's macro list and the .mck files written under the data path. The MacroDlgTest
 * fixture owns a TestPageHost whose modal queue must be given each box's answer before the action
 * that opens the box. It also owns a clock and an id generator that tests advance through `now`
 * and a counter, so recorded delays are plain differences of the times passed to Key. ExpectedFile
 * builds a whole file on its own, without the encoder, and MacroTidy checks the tidy and build
 * steps alone on table rows. The last test follows a macro through the apply path into the
 * simulated mouse's memory.
 */
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/log.h"
#include "base/utf16.h"
#include "config/key_info.h"
#include "device/apply_thread.h"
#include "device/macro_packing.h"
#include "macro/macro_file.h"
#include "macro/macro_folder.h"
#include "ui/macro/macro_dlg.h"
#include "ui/macro/macro_events.h"
#include "ui/page_fixture.h"
#include "ui/pointer_fixture.h"
#include "ui/skin/msg_dlg.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/skin_menu.h"
#include "ui/skin/tree_ctrl.h"

namespace quobel::test {
namespace {

namespace fs = std::filesystem;

// Codes that the recorded rows and saved events hold for left Ctrl and right Ctrl; the first test
// expects Qt's Key_Control to give the first and the native right-Ctrl event to give the second.
constexpr std::uint16_t kVkCtrl = 0x11, kVkRCtrl = 0xA3;

// Rows of the macro tree's context menus, in the order they are shown.
enum EmptyMenu { kEmptyNewMacro = 0, kEmptyNewGroup = 1 };
// Only the rows these tests choose are named; other rows are picked by plain numbers in the tests
// that use them, with a comment beside each.
enum GroupMenu { kGroupNewMacro = 0, kGroupRename = 3, kGroupDelete = 4 };
enum MacroMenu { kMacroExport = 2, kMacroImport = 3, kMacroRename = 4, kMacroDelete = 5 };
// Rows of the insert menu with every mouse code allowed.
enum InsertMenu { kInsPressRow = 0, kInsReleaseRow = 1, kInsDelayRow = 2, kInsLeftRow = 3, kInsWheelUpRow = 8 };

// Reads the whole file as bytes; a missing file gives an empty vector, so comparing it with
// expected bytes fails instead of throwing.
std::vector<std::uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One saved event as ExpectedFile and the tidy cases spell it: the key code, the direction (1 for
// press and 0 for release in these tests) and the delay in milliseconds that follows the event.
struct Ev {
    std::uint16_t key;
    std::uint16_t dir;
    std::uint32_t delay;
};

// A .mck file written field by field from the record layout, then byte-rotated.
std::vector<std::uint8_t> ExpectedFile(std::uint32_t id, std::u16string_view name, std::uint32_t auto_delay,
                                       std::uint32_t loop_mode, std::uint16_t count, const std::vector<Ev>& events) {
    // 834 zero bytes. Every field not written below stays zero, including bytes 8 to 11, the
    // unused end of the name and all event slots after the last event, so the slot after the last
    // event reads as key 0.
    std::vector<std::uint8_t> b(834, 0);
    // Writes v little-endian, lowest byte first: put(104, 0x0102, 2) stores 0x02 at 104 and 0x01
    // at 105.
    const auto put = [&](std::size_t at, std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // Fixed leading value, written as given; it must equal what the encoder writes for the byte
    // comparison to pass.
    put(0, 0xFAFB88A0, 4);
    put(4, id, 4);
    put(12, auto_delay, 4);
    put(16, loop_mode, 4);
    // The name as UTF-16 code units from offset 20, two bytes each; the area runs up to 104, so at
    // most 42 units fit before the count.
    for (std::size_t i = 0; i < name.size(); ++i) put(20 + 2 * i, name[i], 2);
    // The count takes two bytes at 104, and events follow from 106 in 8-byte slots: key at +0,
    // direction at +2, delay at +4. Event i starts at 106 + 8i, so the seventh event (i = 6)
    // starts at 154.
    put(104, count, 2);
    for (std::size_t i = 0; i < events.size(); ++i) {
        put(106 + 8 * i, events[i].key, 2);
        put(108 + 8 * i, events[i].dir, 2);
        put(110 + 8 * i, events[i].delay, 4);
    }
    // Each byte is rotated right by two bits once all fields are laid out, so the plain layout
    // never reaches disk: 0x04 becomes 0x01, 0x01 becomes 0x40, and zero stays zero.
    for (std::uint8_t& x : b) x = static_cast<std::uint8_t>((x >> 2) | (x << 6));
    return b;
}

// Owns the host, clock and id generator the dialog uses. dlg is declared last and members are
// destroyed in reverse order, so the dialog is destroyed before the host it was built with.
class MacroDlgTest : public ::testing::Test {
protected:
    // The recorder and key-capture state shared across dialogs is reset, so nothing from an
    // earlier test's dialog carries into this one.
    void SetUp() override {
        MacroRecorder::ResetSharedState();
        KeyCapture::ResetSharedState();
        // Config the tests set before Open. Auto save on makes each new macro and each edit reach
        // disk at once, which most file checks here rely on; the tests that turn it off do so
        // before opening the dialog.
        host.config.gVar.bMacroHasMsKey = 0x7F;
        host.config.gVar.nMacroDir = 1;
        host.config.gVar.bAutoSaveMacro = 1;
        host.config.gVar.bMacOperBtn = 1;
    }
    // Destroys any skin menu still open, for example after a test that failed between opening a
    // menu and choosing a row.
    void TearDown() override { CSkinMenu::DestroyMenuEx(); }

    // Third loop mode 0: a mouse without a keyboard, the third radio shown.
    CMacroDlg& Open(CMacroDlg::InUseCheck in_use = {}, int third_loop_mode = 0) {
        // Assigning here builds the new dialog before the old one is destroyed; the tests that
        // reopen call dlg.reset() first, so only one dialog exists at a time.
        dlg = std::make_unique<CMacroDlg>(host, &host.window, std::move(in_use), third_loop_mode);
        // The dialog's clock reads now, so the times set in Key and RightCtrl are what the
        // recorder sees.
        dlg->SetClock([this] { return now; });
        // Ids come from a time of day whose millisecond part the fixture's counter raises on every
        // call.
        dlg->SetIdGenerator(ids);
        dlg->show();
        return *dlg;
    }
    [[nodiscard]] std::string MacroFolder() const { return MacroFolderOf(host.config.szDataPath); }

    // Answers of the boxes the editor opens.
    void AnswerOk() {
        // Queues an answer of 1 without showing the box; the tests use 1 to accept a question and
        // 2 to decline it.
        host.modals.AnswerNext([](QDialog&) { return 1; });
    }
    void AnswerText(const QString& text) {
        // Types into the box's edit field and clicks its OK button through the pointer, then
        // returns whatever result the box set. Like every answer here, it must be queued before
        // the action that opens the box.
        host.modals.AnswerNext([text](QDialog& d) {
            auto& box = dynamic_cast<CMsgDlg&>(d);
            box.show();
            QTest::keyClicks(box.Edit(), text);
            PointerClick(ScreenPoint(box.OkButton()));
            return d.result();
        });
    }
    // For boxes that capture a key instead of text: sends one key while the box is shown, then
    // confirms with OK.
    void AnswerKey(Qt::Key key) {
        host.modals.AnswerNext([key](QDialog& d) {
            auto& box = dynamic_cast<CMsgDlg&>(d);
            box.show();
            KeyClick(key);
            PointerClick(ScreenPoint(box.OkButton()));
            return d.result();
        });
    }

    // Clicks as a pointer gives them: to whatever is under it at the time.
    void Click(QWidget* w) { PointerClick(ScreenPoint(w)); }
    // Clicks the centre of the item's row, so the item must be laid out and visible in the tree.
    void ClickRow(CTreeCtrlEx* tree, TreeItem* item) { PointerClick(ScreenPoint(tree, tree->ItemRect(item).center())); }
    void RightClick(CTreeCtrlEx* tree, TreeItem* item) {
        // A null item means empty tree space: 10 px from the left and 4 px above the bottom edge,
        // which is below the last row as long as the rows do not fill the tree.
        const QPoint at = item ? tree->ItemRect(item).center() : QPoint(10, tree->height() - 4);
        PointerClick(ScreenPoint(tree, at), Qt::RightButton);
    }
    // Clicks a row of the skin menu that is open now. A failing ASSERT ends only this helper, so
    // the caller goes on and its own checks then fail.
    static void ChooseMenuRow(int row) {
        CSkinMenu* menu = CSkinMenu::OpenMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_LT(row, static_cast<int>(menu->Rows().size()));
        PointerClick(ScreenPoint(menu, menu->RowRect(row).center()));
        // Choosing a row must close the menu; the arrow-key test shows that an open menu takes the
        // keys meant for the tree.
        EXPECT_EQ(CSkinMenu::OpenMenu(), nullptr) << "the menu is still open";
    }

    // New group and new macro through the context menus; returns the macro's row.
    TreeItem* NewGroup(const QString& name) {
        // The answer can be queued after the right-click because the name box opens only when the
        // menu row is chosen.
        RightClick(dlg->MacroTreeCtrl(), nullptr);
        AnswerText(name);
        ChooseMenuRow(kEmptyNewGroup);
        return dlg->MacroTreeCtrl()->Selected();
    }
    TreeItem* NewMacroIn(TreeItem* group, const QString& name) {
        AnswerText(name);
        // Inside a group, the group's own menu creates the macro; otherwise the empty-space menu
        // creates it at top level.
        if (group) {
            RightClick(dlg->MacroTreeCtrl(), group);
            ChooseMenuRow(kGroupNewMacro);
        } else {
            RightClick(dlg->MacroTreeCtrl(), nullptr);
            ChooseMenuRow(kEmptyNewMacro);
        }
        // The macro's row is read back as the tree selection. When the name is refused, this is
        // whatever was selected before, which the name tests check.
        return dlg->MacroTreeCtrl()->Selected();
    }

    // now is set before sending, so the press or release is stamped with at. repeat marks Qt's
    // auto-repeat events, which the recording tests expect to leave no rows.
    void Key(Qt::Key key, bool release, std::int64_t at, bool repeat = false) {
        now = at;
        // Sent straight to the dialog with no text and no modifiers, not through the focus widget.
        QKeyEvent e(release ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(dlg.get(), &e);
    }
    // Right Ctrl as X reports it: its own keysym and scan code.
    void RightCtrl(bool release, std::int64_t at) {
        now = at;
        QKeyEvent e(release ? QEvent::KeyRelease : QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 105, 0xFFE4, 0);
        QCoreApplication::sendEvent(dlg.get(), &e);
    }

    // Type and value of each top-level event row: the form compared against expected row lists.
    [[nodiscard]] std::vector<EventRow> Shown() const {
        std::vector<EventRow> rows;
        for (const auto& item : dlg->EventTreeCtrl()->TopLevel()) rows.push_back({item->rec.type, item->rec.value});
        return rows;
    }
    [[nodiscard]] std::vector<QString> ShownCaptions() const {
        std::vector<QString> out;
        for (const auto& item : dlg->EventTreeCtrl()->TopLevel()) out.push_back(item->caption);
        return out;
    }

    TestPageHost host;
    RecordingSleeper pauses;
    int id_ms = 0;
    // Uses pauses and id_ms, so it is declared after them and built once both exist.
    IdGenerator ids{pauses, [this] { return TimeOfDay{9, 8, 7, ++id_ms}; }};
    // Only differences between the times the tests set matter, so the starting value just has to
    // come before the first key time used.
    std::int64_t now = 1000;
    std::unique_ptr<CMacroDlg> dlg;
};

TEST_F(MacroDlgTest, RecordsEditsAndSavesAMacroInAGroupByteForByte) {
    CMacroDlg& d = Open();
    EXPECT_EQ(d.windowTitle(), "QuobelMacroTopWindow");
    TreeItem* group = NewGroup("Games");
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(fs::exists(MacroFolder() + "/Games"));  // a group without macros is not on disk
    TreeItem* row = NewMacroIn(group, "Jump.txt");     // the extension is cut off
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->caption, "Jump");
    const std::uint32_t id = row->rec.value;
    ASSERT_NE(host.macros.Find(id), nullptr);
    // With auto save on, creating the macro already writes its file, in the group's own folder.
    EXPECT_TRUE(fs::exists(MacroFolder() + "/Games/Jump.mck"));

    Click(d.RecordButton());
    ASSERT_TRUE(d.IsRecording());
    EXPECT_TRUE(d.RecordButton()->IsChecked());
    EXPECT_EQ(d.RecordButton()->Caption(), host.Skin().Text("tc_macro_stop"));
    // Ctrl at 1000, A from 1100 to 1300, right Ctrl from 1400 to 1450, Ctrl released at 1600; the
    // repeat events at 1130 and 1160 add nothing, so the delays read 100, 200, 100, 50 and 150.
    Key(Qt::Key_Control, false, 1000);
    Key(Qt::Key_A, false, 1100);
    Key(Qt::Key_A, true, 1130, true);   // Qt's auto-repeat pair while A is held
    Key(Qt::Key_A, false, 1130, true);
    Key(Qt::Key_A, false, 1160, true);
    Key(Qt::Key_A, true, 1300);
    RightCtrl(false, 1400);
    RightCtrl(true, 1450);
    Key(Qt::Key_Control, true, 1600);
    // Every other button waits for the recording to stop.
    Click(d.InsertButton());
    // The refusal is a message box, and the host records its text.
    ASSERT_FALSE(host.modals.messages.empty());
    EXPECT_EQ(host.modals.messages.back(), host.Skin().Text("tc_macro_msg17"));
    Click(d.RecordButton());
    EXPECT_FALSE(d.IsRecording());
    EXPECT_EQ(d.RecordButton()->Caption(), host.Skin().Text("tc_macro_start"));

    // A delay row follows each event and holds the gap to the next event; the last release has no
    // delay row after it.
    const std::vector<EventRow> recorded{{kRowPress, kVkCtrl}, {kRowDelay, 100},    {kRowPress, 'A'},
                                         {kRowDelay, 200},     {kRowRelease, 'A'},  {kRowDelay, 100},
                                         {kRowPress, kVkRCtrl}, {kRowDelay, 50},    {kRowRelease, kVkRCtrl},
                                         {kRowDelay, 150},     {kRowRelease, kVkCtrl}};
    EXPECT_EQ(Shown(), recorded);
    EXPECT_EQ(ShownCaptions()[1], "100 ms");

    // Edit: change the first delay by a double click, insert a left click after the last row.
    TreeItem* first_delay = d.EventTreeCtrl()->TopLevel()[1].get();
    host.modals.AnswerNext([](QDialog& box) {
        auto& msg = dynamic_cast<CMsgDlg&>(box);
        msg.show();
        QTest::keyClicks(msg.Edit(), "70");
        PointerClick(ScreenPoint(msg.OkButton()));
        return box.result();
    });
    QTest::mouseDClick(d.EventTreeCtrl(), Qt::LeftButton, {}, d.EventTreeCtrl()->ItemRect(first_delay).center());
    // Selecting the last row makes the inserted click go after it.
    ClickRow(d.EventTreeCtrl(), d.EventTreeCtrl()->TopLevel().back().get());
    Click(d.InsertButton());
    ChooseMenuRow(kInsLeftRow);

    // Each delay row folds into the event before it: the Ctrl press carries 70 and the final Ctrl
    // release carries 0. The inserted left click, code 240, gets 50 ms between press and release
    // because auto delay is on.
    const std::vector<Ev> events{{kVkCtrl, 1, 70},  {'A', 1, 200},     {'A', 0, 100},
                                 {kVkRCtrl, 1, 50}, {kVkRCtrl, 0, 150}, {kVkCtrl, 0, 0},
                                 {240, 1, 50},      {240, 0, 0}};
    // Auto delay 1, loop mode 0 and count 1 are what this new macro has, as nothing in this test
    // changes them.
    EXPECT_EQ(ReadAll(MacroFolder() + "/Games/Jump.mck"), ExpectedFile(id, u"Jump", 1, 0, 1, events));
    // What the start-up scan reads back is the same macro.
    MacroList reread;
    // Reads every file under the macro folder into a fresh list, with the folder setting and mask
    // the fixture set.
    LoadMacroFolder(MacroFolder(), reread, 1, 0x7F);
    ASSERT_NE(reread.Find(id), nullptr);
    EXPECT_EQ(reread.Find(id)->events[6].wKey, 240);
}

TEST_F(MacroDlgTest, HeldKeyAutoDelayOffAndTheDeviceSizeLimit) {
    host.config.limits.nMacroBufSize = 16;  // 4 + 2 per event: six events
    CMacroDlg& d = Open();
    NewMacroIn(nullptr, "Spam");
    Click(d.AutoDelayBox());  // auto delay off
    EXPECT_FALSE(d.AutoDelayBox()->IsChecked());
    Click(d.RecordButton());
    Key(Qt::Key_B, false, 1000);
    // Five auto-repeat presses while B is held record nothing.
    for (int i = 0; i < 5; ++i) Key(Qt::Key_B, false, 1010 + i * 30, true);
    Key(Qt::Key_B, true, 1200);
    const Qt::Key more[] = {Qt::Key_C, Qt::Key_D, Qt::Key_E};
    std::int64_t t = 1300;
    // C, D and E each add a press and a release. B's two rows plus C's and D's reach the six-event
    // limit, so E's rows are dropped.
    for (Qt::Key k : more) {
        Key(k, false, t += 100);
        Key(k, true, t += 100);
    }
    EXPECT_TRUE(d.RecordButton()->IsChecked());  // still recording, the list just stops growing
    Click(d.RecordButton());
    EXPECT_EQ(Shown(), (std::vector<EventRow>{{kRowPress, 'B'}, {kRowRelease, 'B'}, {kRowPress, 'C'},
                                             {kRowRelease, 'C'}, {kRowPress, 'D'}, {kRowRelease, 'D'}}));
    const MacroRecord* rec = host.macros.Find(d.MacroTreeCtrl()->Selected()->rec.value);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->bAutoDelay, 0u);
    // Event 6 has key 0, the end mark, so the record holds exactly six events.
    EXPECT_EQ(rec->events[5].wKey, 'D');
    EXPECT_EQ(rec->events[6].wKey, 0);

    // Without auto delay an inserted click has no 50 ms between press and release.
    Click(d.InsertButton());
    // The inserted click shows up on the event rows, which grow to eight, past the six at which
    // recording stopped.
    ChooseMenuRow(kInsLeftRow);
    EXPECT_EQ(Shown().size(), 8u);
    EXPECT_EQ(Shown()[6], (EventRow{kRowPress, 240}));
    EXPECT_EQ(Shown()[7], (EventRow{kRowRelease, 240}));

    // The same key again at the start of the next recording is the held key: dropped.
    Click(d.RecordButton());
    // The first event of this recording is the release of D, the key of the previous recording's
    // last event, and it is dropped. The earlier rows are replaced, so only F's press remains.
    Key(Qt::Key_D, true, 5000);
    Key(Qt::Key_F, false, 5100);
    Click(d.RecordButton());
    EXPECT_EQ(Shown(), (std::vector<EventRow>{{kRowPress, 'F'}}));
}

// One table case: the rows before tidying, the rows after, and the events the build step must
// produce from the tidied rows. In the raw rows, type 1 is press, 0 is release and 2 is delay.
struct TidyCase {
    const char* name;
    std::vector<EventRow> rows;
    std::vector<EventRow> tidied;
    std::vector<Ev> events;
};

class MacroTidy : public ::testing::TestWithParam<TidyCase> {};

// Tidies the rows in place, then builds the fixed event array from the result. Every case expects
// BuildEvents to return false.
TEST_P(MacroTidy, SaveRules) {
    const TidyCase& c = GetParam();
    std::vector<EventRow> rows = c.rows;
    TidyEventRows(rows);
    EXPECT_EQ(rows, c.tidied);
    MacroEvent built[kMacroEventSlots];
    EXPECT_FALSE(BuildEvents(rows, 90, built));
    for (std::size_t i = 0; i < c.events.size(); ++i) {
        EXPECT_EQ(built[i].wKey, c.events[i].key) << i;
        EXPECT_EQ(built[i].wDir, c.events[i].dir) << i;
        EXPECT_EQ(built[i].dwDelay, c.events[i].delay) << i;
    }
    // In the empty case this checks slot 0, so building from no rows must still leave the end
    // mark.
    EXPECT_EQ(built[c.events.size()].wKey, 0);
}

// Each case's name states the rule it checks. Three delays in a row come out as two rows of the
// last value, 30, and the event takes 30. The last case keeps B's second press, where the case
// before it drops A's repeated press.
INSTANTIATE_TEST_SUITE_P(
    MacroDlg, MacroTidy,
    ::testing::Values(
        TidyCase{"leading_delay_and_release_go", {{2, 40}, {0, 'A'}, {1, 'B'}, {2, 10}, {0, 'B'}},
                 {{1, 'B'}, {2, 10}, {0, 'B'}}, {{'B', 1, 10}, {'B', 0, 0}}},
        TidyCase{"no_press_leaves_nothing", {{2, 40}, {0, 'A'}}, {}, {}},
        TidyCase{"three_delays_saved_as_two_the_second_dropped",
                 {{1, 'A'}, {2, 10}, {2, 20}, {2, 30}, {0, 'A'}},
                 {{1, 'A'}, {2, 30}, {2, 30}, {0, 'A'}}, {{'A', 1, 30}, {'A', 0, 0}}},
        TidyCase{"repeated_press_of_a_key_once", {{1, 'A'}, {1, 'A'}, {0, 'A'}, {0, 'A'}},
                 {{1, 'A'}, {0, 'A'}}, {{'A', 1, 0}, {'A', 0, 0}}},
        TidyCase{"two_keys_pressed_together_stay", {{1, 'A'}, {1, 'B'}, {1, 'B'}},
                 {{1, 'A'}, {1, 'B'}, {1, 'B'}}, {{'A', 1, 0}, {'B', 1, 0}, {'B', 1, 0}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MacroDlgTest, LoopModesAndCountLimits) {
    CMacroDlg& d = Open();
    NewMacroIn(nullptr, "Loop");
    // Looks the record up again on each call, using the id of whatever is selected at that moment.
    const auto record = [&] { return host.macros.Find(d.MacroTreeCtrl()->Selected()->rec.value); };
    ASSERT_TRUE(d.CountRadio()->IsChecked());
    ASSERT_TRUE(d.CountEdit()->isVisible());
    // The count's upper limit comes from config, so the expected text is built from it.
    const int max = host.config.limits.nMaxLoop;

    struct Typed {
        const char* text;
        QString shown;
        std::uint16_t saved;
    };
    // Typed into a cleared field: a number that is too large is shown and saved as the maximum,
    // while text that is not a number and zero both become 1.
    const Typed cases[] = {{"7", "7", 7}, {"99999999", QString::number(max), static_cast<std::uint16_t>(max)},
                           {"abc", "1", 1}, {"0", "1", 1}};
    for (const Typed& c : cases) {
        d.CountEdit()->clear();
        QTest::keyClicks(d.CountEdit(), c.text);
        EXPECT_EQ(d.CountEdit()->text(), c.shown) << c.text;
        EXPECT_EQ(record()->nLoopCount, c.saved) << c.text;
    }
    // The second radio hides the count field and saves mode 2, while the third saves mode 1, so
    // the order of the radios and the stored mode differ.
    Click(d.Loop2Radio());
    EXPECT_FALSE(d.CountEdit()->isVisible());
    EXPECT_EQ(record()->nLoopMode, 2u);
    Click(d.Loop3Radio());
    EXPECT_EQ(record()->nLoopMode, 1u);
    // Going back to the count radio resets the field to 1 and saves mode 0.
    Click(d.CountRadio());
    EXPECT_EQ(d.CountEdit()->text(), "1");
    EXPECT_EQ(record()->nLoopMode, 0u);

    // With a keyboard configured the window passes 1: no third radio.
    dlg.reset();
    CMacroDlg& without = Open({}, 1);
    EXPECT_EQ(without.Loop3Radio(), nullptr);
    EXPECT_EQ(without.CountRadio()->y(), host.config.gVar.rcKeyList.top + 82 + 28);
}

TEST_F(MacroDlgTest, GroupDeleteIsRefusedWhileAMacroInsideIsAssigned) {
    std::uint32_t assigned = 0;
    // The callback reads assigned by reference, so setting it later in the test changes the answer
    // the dialog gets.
    CMacroDlg& d = Open([&](std::uint32_t id) { return id == assigned; });
    TreeItem* group = NewGroup("Busy");
    TreeItem* macro = NewMacroIn(group, "Used");
    assigned = macro->rec.value;
    ASSERT_TRUE(fs::exists(MacroFolder() + "/Busy/Used.mck"));

    AnswerOk();  // "delete?"
    RightClick(d.MacroTreeCtrl(), group);
    ChooseMenuRow(kGroupDelete);
    // Confirming is not enough: a group holding an assigned macro keeps its row, its folder and
    // its list entry.
    EXPECT_EQ(d.MacroTreeCtrl()->TopLevel().size(), 1u);
    EXPECT_TRUE(fs::exists(MacroFolder() + "/Busy/Used.mck"));
    EXPECT_NE(host.macros.Find(assigned), nullptr);

    // Declining the question keeps everything too.
    host.modals.AnswerNext([](QDialog&) { return 2; });
    RightClick(d.MacroTreeCtrl(), group);
    ChooseMenuRow(kGroupDelete);
    EXPECT_EQ(d.MacroTreeCtrl()->TopLevel().size(), 1u);

    // No longer assigned: the group goes with its folder and its macros.
    assigned = 0;
    // The id is read now, while the row still exists; the row goes away with the group.
    const std::uint32_t id = macro->rec.value;
    AnswerOk();
    RightClick(d.MacroTreeCtrl(), group);
    ChooseMenuRow(kGroupDelete);
    EXPECT_TRUE(d.MacroTreeCtrl()->TopLevel().empty());
    EXPECT_FALSE(fs::exists(MacroFolder() + "/Busy"));
    EXPECT_EQ(host.macros.Find(id), nullptr);

    // An empty group (only in the tree) goes at once.
    TreeItem* empty = NewGroup("Empty");
    AnswerOk();
    RightClick(d.MacroTreeCtrl(), empty);
    ChooseMenuRow(kGroupDelete);
    EXPECT_TRUE(d.MacroTreeCtrl()->TopLevel().empty());
}

TEST_F(MacroDlgTest, NamesRenameAndTheMacroLimit) {
    CMacroDlg& d = Open();
    TreeItem* a = NewMacroIn(nullptr, "Alpha");
    const std::uint32_t id = a->rec.value;
    // Bad and duplicate names are refused with their messages.
    NewMacroIn(nullptr, "a-b");
    EXPECT_EQ(host.modals.messages.back(), "Invalid name.");
    // Duplicate names are found regardless of case: ALPHA clashes with Alpha.
    NewMacroIn(nullptr, "ALPHA");
    EXPECT_EQ(host.modals.messages.back(), host.Skin().Text("tc_macro_msg8"));
    EXPECT_EQ(d.MacroTreeCtrl()->TopLevel().size(), 1u);

    // Renaming moves the file and rewrites the name stored inside it, while the id stays the same.
    AnswerText("Beta");
    RightClick(d.MacroTreeCtrl(), a);
    ChooseMenuRow(kMacroRename);
    EXPECT_EQ(a->caption, "Beta");
    EXPECT_FALSE(fs::exists(MacroFolder() + "/Alpha.mck"));
    const std::vector<std::uint8_t> renamed = ReadAll(MacroFolder() + "/Beta.mck");
    // DecodeMacroFile gives no value for bytes it cannot read as a macro, so the ASSERT guards the
    // field reads that follow.
    const std::optional<MacroRecord> r = DecodeMacroFile(renamed);
    ASSERT_TRUE(r);
    EXPECT_EQ(FieldToUtf8(r->szName), "Beta");
    EXPECT_EQ(r->MacroID, id);

    // A file of the new name made behind the list's back: refused, and Beta's file keeps
    // its own name.
    { std::ofstream(MacroFolder() + "/Gamma.mck") << "x"; }
    AnswerText("Gamma");
    RightClick(d.MacroTreeCtrl(), a);
    ChooseMenuRow(kMacroRename);
    EXPECT_EQ(a->caption, "Beta");
    const std::optional<MacroRecord> kept = DecodeMacroFile(ReadAll(MacroFolder() + "/Beta.mck"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(FieldToUtf8(kept->szName), "Beta");
    fs::remove(MacroFolder() + "/Gamma.mck");

    // A group holding a saved macro: the folder moves and the macro keeps its record.
    TreeItem* g = NewGroup("Old");
    TreeItem* inside = NewMacroIn(g, "Inner");
    const std::uint32_t inner = inside->rec.value;
    AnswerText("New");
    RightClick(d.MacroTreeCtrl(), g);
    ChooseMenuRow(kGroupRename);
    // Renaming the group moves its folder; the macro's file path changes, but the list keeps the
    // record under the same id.
    EXPECT_TRUE(fs::exists(MacroFolder() + "/New/Inner.mck"));
    EXPECT_FALSE(fs::exists(MacroFolder() + "/Old"));
    EXPECT_NE(host.macros.Find(inner), nullptr);

    // Down and Up move through the shown rows and show the macro reached.
    ClickRow(d.MacroTreeCtrl(), a);
    ASSERT_TRUE(d.MacroTreeCtrl()->hasFocus());
    // From a, Down reaches the group and then the macro inside it, so Inner's row is shown under
    // the group at this point.
    KeyClick(Qt::Key_Down);
    EXPECT_EQ(d.MacroTreeCtrl()->Selected(), g);
    KeyClick(Qt::Key_Down);
    EXPECT_EQ(d.MacroTreeCtrl()->Selected(), inside);
    KeyClick(Qt::Key_Up);
    KeyClick(Qt::Key_Up);
    EXPECT_EQ(d.MacroTreeCtrl()->Selected(), a);

    while (host.macros.Count() < kMaxMacros) host.macros.Add(NewMacroRecord("x", ids));
    Click(d.NewButton());
    EXPECT_EQ(host.modals.messages.back(), "The number of macro is up to the maximum");
}

TEST_F(MacroDlgTest, ImportAndExportOfMacroFiles) {
    CMacroDlg& d = Open();
    TreeItem* row = NewMacroIn(nullptr, "Src");
    Click(d.RecordButton());
    Key(Qt::Key_Q, false, 1000);
    Key(Qt::Key_Q, true, 1040);
    Click(d.RecordButton());
    // The bytes as auto save wrote them once recording stopped; they are the reference for the
    // export check and for building the refused files.
    const std::vector<std::uint8_t> stored = ReadAll(MacroFolder() + "/Src.mck");

    TempDir out;
    // The chosen path has no extension; the export adds .mck.
    host.modals.AnswerNextFile(QString::fromStdString(out.path() + "/copy"));
    RightClick(d.MacroTreeCtrl(), row);
    ChooseMenuRow(kMacroExport);
    EXPECT_EQ(ReadAll(out.path() + "/copy.mck"), stored);

    // Import the export under another name: a new id, written into the macro folder.
    fs::copy_file(out.path() + "/copy.mck", out.path() + "/Other.mck");
    host.modals.AnswerNextFile(QString::fromStdString(out.path() + "/Other.mck"));
    RightClick(d.MacroTreeCtrl(), row);
    ChooseMenuRow(kMacroImport);
    TreeItem* imported = d.MacroTreeCtrl()->Selected();
    ASSERT_NE(imported, row);
    EXPECT_EQ(imported->caption, "Other");
    // The imported macro gets a new id even though its file carries Src's id, and its copy in the
    // macro folder is rewritten with that new id.
    EXPECT_NE(imported->rec.value, row->rec.value);
    const std::optional<MacroRecord> r = DecodeMacroFile(ReadAll(MacroFolder() + "/Other.mck"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->MacroID, imported->rec.value);
    EXPECT_EQ(r->events[0].wKey, 'Q');
    EXPECT_EQ(Shown().front(), (EventRow{kRowPress, 'Q'}));

    // Refused files, each with its message.
    std::vector<std::uint8_t> bad = stored;
    // Flipping every bit of the first byte is enough for the file to be refused as not a macro.
    bad[0] ^= 0xFF;
    std::ofstream(out.path() + "/Bad.mck", std::ios::binary).write(reinterpret_cast<const char*>(bad.data()), 834);
    // Encoded again, with mouse code 242 as the first event's key.
    MacroRecord mouse = *DecodeMacroFile(stored);
    mouse.events[0].wKey = 242;
    // The mask is set to zero before the editor is opened again, and the imports below run against
    // it.
    host.config.gVar.bMacroHasMsKey = 0;
    const MacroFileBytes m = EncodeMacroFile(mouse);
    std::ofstream(out.path() + "/Mouse.mck", std::ios::binary).write(reinterpret_cast<const char*>(m.data()), 834);
    dlg.reset();
    CMacroDlg& strict = Open();  // a mask without the middle button
    const std::pair<const char*, const char*> refused[] = {{"/Bad.mck", "This is not a valid macro file."},
                                                           {"/Mouse.mck", "This macro contains unsupported key."},
                                                           {"/Src.mck", nullptr}};
    for (const auto& [file, text] : refused) {
        host.modals.AnswerNextFile(QString::fromStdString(out.path() + file));
        RightClick(strict.MacroTreeCtrl(), nullptr);
        ChooseMenuRow(2);  // import macro
        EXPECT_EQ(host.modals.messages.back(), text ? QString(text) : host.Skin().Text("tc_macro_msg8")) << file;
    }
}

// The events a macro file holds, as rows.
std::vector<std::uint16_t> KeysOnDisk(const std::string& file) {
    std::vector<std::uint16_t> keys;
    const std::optional<MacroRecord> r = DecodeMacroFile(ReadAll(file));
    // A missing or unreadable file gives an empty list, the same as a macro with no events.
    if (!r) return keys;
    for (const MacroEvent& e : r->events) {
        // A zero key ends the events, as in the layout ExpectedFile writes.
        if (e.wKey == 0) break;
        keys.push_back(e.wKey);
    }
    return keys;
}

TEST_F(MacroDlgTest, TheRecordingBelongsToTheMacroItStartedOn) {
    CMacroDlg& d = Open();
    TreeItem* other = NewMacroIn(nullptr, "Other");
    TreeItem* taken = NewMacroIn(nullptr, "Taken");
    ASSERT_EQ(d.MacroTreeCtrl()->Selected(), taken);
    Click(d.RecordButton());
    Key(Qt::Key_X, false, 1000);
    // A click on another macro while recording is ignored, selection included.
    ClickRow(d.MacroTreeCtrl(), other);
    EXPECT_EQ(d.MacroTreeCtrl()->Selected(), taken);
    Key(Qt::Key_X, true, 1100);
    Click(d.RecordButton());
    // Both the press and the release of X land in Taken's file; Other's file stays without events.
    EXPECT_EQ(KeysOnDisk(MacroFolder() + "/Taken.mck"), (std::vector<std::uint16_t>{'X', 'X'}));
    EXPECT_TRUE(KeysOnDisk(MacroFolder() + "/Other.mck").empty());
}

TEST_F(MacroDlgTest, ArrowKeysAreCapturedAndTheTreesStayWhileABoxOrMenuIsOpen) {
    CMacroDlg& d = Open();
    TreeItem* first = NewMacroIn(nullptr, "First");
    TreeItem* second = NewMacroIn(nullptr, "Second");
    ClickRow(d.MacroTreeCtrl(), first);
    ASSERT_TRUE(d.MacroTreeCtrl()->hasFocus());
    for (const Qt::Key arrow : {Qt::Key_Down, Qt::Key_Up}) {
        // Each arrow is typed into the key box that answers the insert of a press row; the box
        // takes the key, so the tree selection does not move.
        AnswerKey(arrow);
        Click(d.InsertButton());
        ChooseMenuRow(kInsPressRow);
        EXPECT_EQ(d.MacroTreeCtrl()->Selected(), first) << arrow;
    }
    // The two codes are what the key box produced for Down and then Up, in that order.
    EXPECT_EQ(Shown(), (std::vector<EventRow>{{kRowPress, 0x28}, {kRowPress, 0x26}}));
    EXPECT_EQ(KeysOnDisk(MacroFolder() + "/First.mck"), (std::vector<std::uint16_t>{0x28, 0x26}));
    EXPECT_TRUE(KeysOnDisk(MacroFolder() + "/Second.mck").empty());

    // With the insert menu open, arrows move in the menu, not in the tree behind it.
    Click(d.InsertButton());
    ASSERT_NE(CSkinMenu::OpenMenu(), nullptr);
    KeyClick(Qt::Key_Down);
    KeyClick(Qt::Key_Down);
    EXPECT_EQ(d.MacroTreeCtrl()->Selected(), first);
    // Escape closes the menu without choosing a row.
    KeyClick(Qt::Key_Escape);
    EXPECT_EQ(CSkinMenu::OpenMenu(), nullptr);
    // Back in the tree, they move again.
    ClickRow(d.MacroTreeCtrl(), first);
    KeyClick(Qt::Key_Down);
    EXPECT_EQ(d.MacroTreeCtrl()->Selected(), second);
}

TEST_F(MacroDlgTest, ACancelledOrRefusedNameLeavesTheShownMacroAsItWas) {
    CMacroDlg& d = Open();
    TreeItem* keep = NewMacroIn(nullptr, "Keep");
    Click(d.RecordButton());
    Key(Qt::Key_K, false, 1000);
    Key(Qt::Key_K, true, 1100);
    Click(d.RecordButton());
    const std::vector<EventRow> recorded = Shown();
    ASSERT_EQ(recorded.size(), 3u);

    struct Answer {
        const char* what;
        std::function<void()> answer;
    };
    // Three ways a name box can fail: declined with 2, an invalid name, and a name that clashes
    // with Keep regardless of case.
    const Answer answers[] = {{"cancelled", [&] { host.modals.AnswerNext([](QDialog&) { return 2; }); }},
                              {"invalid", [&] { AnswerText("a-b"); }},
                              {"duplicate", [&] { AnswerText("keep"); }}};
    for (const Answer& a : answers) {
        a.answer();
        RightClick(d.MacroTreeCtrl(), keep);
        ChooseMenuRow(1);  // new group
        // After each failure Keep must still be selected, with its recorded rows still shown.
        EXPECT_EQ(d.MacroTreeCtrl()->Selected(), keep) << a.what;
        EXPECT_EQ(Shown(), recorded) << a.what;
    }
    // The next edit adds to what is shown, and the file keeps the recording.
    AnswerText("30");
    Click(d.InsertButton());
    ChooseMenuRow(kInsDelayRow);
    EXPECT_EQ(Shown().size(), 4u);
    EXPECT_EQ(KeysOnDisk(MacroFolder() + "/Keep.mck"), (std::vector<std::uint16_t>{'K', 'K'}));
}

TEST_F(MacroDlgTest, EnterInTheRecordingMessageClosesItAndIsNotRecorded) {
    CMacroDlg& d = Open();
    NewMacroIn(nullptr, "Rec");
    Click(d.RecordButton());
    int answered = 0;
    // The refusal box gets Return while it is shown; its result must be 1, and no row may appear
    // for the key.
    host.modals.AnswerNext([&](QDialog& box) {
        box.show();
        KeyClick(Qt::Key_Return);
        answered = box.result();
        return answered;
    });
    Click(d.InsertButton());
    EXPECT_EQ(host.modals.messages.back(), host.Skin().Text("tc_macro_msg17"));
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(Shown().empty());
    // Stops the recording, so the test ends with none running.
    Click(d.RecordButton());
}

TEST_F(MacroDlgTest, AClickOnEmptyTreeSpaceLeavesNoMacroToEdit) {
    CMacroDlg& d = Open();
    NewMacroIn(nullptr, "Full");
    Click(d.RecordButton());
    Key(Qt::Key_F, false, 1000);
    Click(d.RecordButton());
    ASSERT_FALSE(Shown().empty());
    // A click on empty space clears the selection, and with it the shown rows.
    PointerClick(ScreenPoint(d.MacroTreeCtrl(), QPoint(10, d.MacroTreeCtrl()->height() - 4)));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(d.MacroTreeCtrl()->Selected(), nullptr);
    Click(d.InsertButton());
    EXPECT_EQ(host.modals.messages.back(), host.Skin().Text("tc_macro_msg1"));
    // The file keeps the single press recorded before.
    EXPECT_EQ(KeysOnDisk(MacroFolder() + "/Full.mck"), std::vector<std::uint16_t>{'F'});
}

// A number too large for the prompt's int is read as the largest, then limited.
TEST_F(MacroDlgTest, AnInsertedDelayTooLargeBecomesTheLongestDelay) {
    host.config.gVar.bAutoSaveMacro = 0;  // the rows stay as inserted, untidied
    CMacroDlg& d = Open();
    NewMacroIn(nullptr, "Wait");
    // The longest delay comes from config; the ASSERT makes sure it differs from 1.
    const std::uint32_t longest = static_cast<std::uint32_t>(host.config.limits.nMaxDelay);
    ASSERT_GT(longest, 1u);
    // Eleven digits and 2147483648, one past the largest int, both become the longest delay; the
    // leading zeros still read as 5.
    for (const char* typed : {"99999999999", "2147483648", "000000000000000000005"}) {
        AnswerText(typed);
        Click(d.InsertButton());
        ChooseMenuRow(kInsDelayRow);
    }
    // 5 is raised to the minimum delay when that minimum is larger.
    const std::uint32_t five = std::max<std::uint32_t>(5, static_cast<std::uint32_t>(host.config.limits.nMinDelay));
    EXPECT_EQ(Shown(), (std::vector<EventRow>{{kRowDelay, longest}, {kRowDelay, longest}, {kRowDelay, five}}));
}

TEST_F(MacroDlgTest, UnsavedChangesAreWrittenWhenTheEditorCloses) {
    host.config.gVar.bAutoSaveMacro = 0;
    CMacroDlg& d = Open();
    TreeItem* first = NewMacroIn(nullptr, "One");
    // With auto save off, the save button is shown, and a new macro is not written until it is
    // saved.
    EXPECT_TRUE(d.SaveButton()->isVisible());
    EXPECT_FALSE(fs::exists(MacroFolder() + "/One.mck"));
    Click(d.RecordButton());
    Key(Qt::Key_W, false, 1000);
    Key(Qt::Key_W, true, 1100);
    Click(d.RecordButton());
    // Another macro is shown before anything was saved: the recording is kept.
    NewMacroIn(nullptr, "Two");
    // Showing One again after Two was created brings back One's unsaved rows.
    ClickRow(d.MacroTreeCtrl(), first);
    EXPECT_EQ(Shown(), (std::vector<EventRow>{{kRowPress, 'W'}, {kRowDelay, 100}, {kRowRelease, 'W'}}));
    // Exiting writes the pending changes of both macros.
    Click(d.ExitButton());
    const std::optional<MacroRecord> r = DecodeMacroFile(ReadAll(MacroFolder() + "/One.mck"));
    ASSERT_TRUE(r);
    // Copies: the record's fields are packed, and a reference to one would be misaligned.
    const std::uint16_t key = r->events[0].wKey;
    const std::uint32_t delay = r->events[0].dwDelay;
    EXPECT_EQ(key, 'W');
    EXPECT_EQ(delay, 100u);
    EXPECT_TRUE(fs::exists(MacroFolder() + "/Two.mck"));
}

TEST_F(MacroDlgTest, ImportAndExportOfGroups) {
    // A folder elsewhere with two macros, one in a sub-folder.
    TempDir outside;
    const std::string source = outside.path() + "/Shared";
    MacroRecord a = NewMacroRecord("A", ids);
    a.events[0] = {'A', 1, 0};
    MacroRecord b = NewMacroRecord("B", ids);
    b.events[0] = {'B', 1, 0};
    ASSERT_TRUE(MyCreateFile(source + "/A.mck", EncodeMacroFile(a)).ok());
    // B's file is written one folder down, under Sub, so the import must walk sub-folders.
    ASSERT_TRUE(MyCreateFile(source + "/Sub/B.mck", EncodeMacroFile(b)).ok());

    CMacroDlg& d = Open();
    // Recording needs a selected macro.
    Click(d.RecordButton());
    EXPECT_FALSE(d.IsRecording());
    EXPECT_EQ(host.modals.messages.back(), host.Skin().Text("tc_macro_msg1"));

    host.modals.AnswerNextFile(QString::fromStdString(source));
    RightClick(d.MacroTreeCtrl(), nullptr);
    ChooseMenuRow(3);  // import group
    ASSERT_EQ(d.MacroTreeCtrl()->TopLevel().size(), 1u);
    TreeItem* group = d.MacroTreeCtrl()->TopLevel()[0].get();
    EXPECT_EQ(group->caption, "Shared");
    // Both macros are in the list with new ids, and their copied files carry them.
    for (const char* file : {"/Shared/A.mck", "/Shared/Sub/B.mck"}) {
        const std::optional<MacroRecord> r = DecodeMacroFile(ReadAll(MacroFolder() + file));
        ASSERT_TRUE(r) << file;
        EXPECT_NE(r->MacroID, a.MacroID) << file;
        EXPECT_NE(r->MacroID, b.MacroID) << file;
        EXPECT_NE(host.macros.Find(r->MacroID), nullptr) << file;
    }
    // The same folder again is refused: its name is taken.
    host.modals.AnswerNextFile(QString::fromStdString(source));
    RightClick(d.MacroTreeCtrl(), nullptr);
    ChooseMenuRow(3);
    EXPECT_EQ(host.modals.messages.back(), host.Skin().Text("tc_macro_msg8"));
    EXPECT_EQ(d.MacroTreeCtrl()->TopLevel().size(), 1u);

    // Export the group that holds the selected macro: open the group (its box at the
    // left of the row), right-click the macro.
    TempDir target;
    // x = 5 hits the group's expand box at the left of its row; once the group is open, its child
    // rows get a non-empty rect.
    QTest::mouseClick(d.MacroTreeCtrl(), Qt::LeftButton, {},
                      QPoint(5, d.MacroTreeCtrl()->ItemRect(group).center().y()));
    TreeItem* macro_a = nullptr;
    for (const auto& c : group->children) {
        if (c->caption == "A") macro_a = c.get();
    }
    ASSERT_NE(macro_a, nullptr);
    ASSERT_FALSE(d.MacroTreeCtrl()->ItemRect(macro_a).isEmpty());
    host.modals.AnswerNextFile(QString::fromStdString(target.path()));
    RightClick(d.MacroTreeCtrl(), macro_a);
    // Export group, chosen from a macro's menu, exports the group the macro is in, sub-folder
    // included, under the group's name in the target.
    ChooseMenuRow(7);  // export group
    EXPECT_EQ(ReadAll(target.path() + "/Shared/Sub/B.mck"), ReadAll(MacroFolder() + "/Shared/Sub/B.mck"));

    // The exit button waits for a running recording to stop.
    Click(d.RecordButton());
    ASSERT_TRUE(d.IsRecording());
    Click(d.ExitButton());
    EXPECT_EQ(host.modals.messages.back(), host.Skin().Text("tc_macro_msg17"));
    EXPECT_TRUE(d.isVisible());
}

TEST_F(MacroDlgTest, ARecordedMacroAssignedToAMouseButtonReachesTheMouse) {
    CMacroDlg& d = Open();
    NewMacroIn(nullptr, "Combo");
    Click(d.RecordButton());
    Key(Qt::Key_S, false, 1000);
    Key(Qt::Key_S, true, 1080);
    Click(d.RecordButton());
    const std::uint32_t id = d.MacroTreeCtrl()->Selected()->rec.value;
    Click(d.ExitButton());

    ProfileData* profile = host.CurrentProfile();
    ASSERT_NE(profile, nullptr);
    // In every mode of the profile's mouse keys, button index 2 gets the macro function with this
    // macro's id.
    for (auto& mode : profile->Ms.Keys) {
        mode[2].FunID = MakeFunID(kFunMacro, 0);
        mode[2].MacroID = id;
    }
    // The bytes the conversion gives for this record are what the device's memory must hold after
    // the apply.
    std::array<std::uint8_t, kMacroSlotBytes> slot{};
    // A return above zero is taken as a successful conversion.
    ASSERT_GT(mouse::StMacro_To_HdMacro(*host.macros.Find(id), slot, host.config.limits,
                                        host.config.gVar.nMacProtocol),
              0u);
    // The result is awaited by polling: QTRY_VERIFY_WITH_TIMEOUT processes events and retries for
    // up to 5000 ms.
    host.RequestApply(DeviceKind::Mouse, 1);
    const auto in_memory = [&] {
        // Block 6 of the simulated mouse is compared only over the slot's length; a shorter block
        // counts as not yet written.
        const std::vector<std::uint8_t> block = host.sim->Mouse()->Block(6);
        return block.size() >= slot.size() && std::equal(slot.begin(), slot.end(), block.begin());
    };
    QTRY_VERIFY_WITH_TIMEOUT(in_memory(), 5000);
}

}  // namespace
}  // namespace quobel::test
