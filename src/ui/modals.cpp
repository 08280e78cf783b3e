/*
 * Every modal the program opens goes through this object. File choosers are built by
 * MakeFileDialog, set to open, save or folder mode, and run through Chosen. The skinned message
 * boxes are built here and handed to the virtual Exec, so a subclass that overrides Exec and the
 * file-name methods answers them without a modal loop. Results come back as a path, empty on
 * cancel, or as 1 for OK and 2 for anything else.
 */
#include "ui/modals.h"

#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QRegularExpression>

#include "config/gvar.h"
#include "ui/skin/msg_dlg.h"
#include "ui/skin/skin_look.h"

namespace quobel {

namespace {

// Empty when the dialog is not accepted, or is accepted with nothing selected; otherwise only the
// first selected path.
QString Chosen(QFileDialog& dlg) {
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().front();
}

}  // namespace

int Modals::Exec(QDialog& dlg) { return dlg.exec(); }

std::unique_ptr<QFileDialog> Modals::MakeFileDialog(QWidget* parent, const QString& caption, const QString& dir,
                                                    const QString& filter) const {
    auto dlg = std::make_unique<QFileDialog>(parent, caption, dir, filter);
    if (m_look != nullptr) {
        dlg->setOption(QFileDialog::DontUseNativeDialog);
        ApplySkinLook(dlg.get(), *m_look);
        // Size, type and date take the room their texts need instead of ending in "...".
        if (auto* files = dlg->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            // Column 0, the name, keeps the dialog's own sizing. If no child named "treeView" is
            // found, no column is resized.
            for (int column = 1; column < files->header()->count(); ++column) {
                files->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
            }
        }
    }
    return dlg;
}

QString Modals::OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    const auto dlg = MakeFileDialog(parent, caption, dir, filter);
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    dlg->setFileMode(QFileDialog::ExistingFile);
    return Chosen(*dlg);
}

QString Modals::SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    const auto dlg = MakeFileDialog(parent, caption, dir, filter);
    dlg->setAcceptMode(QFileDialog::AcceptSave);
    dlg->setFileMode(QFileDialog::AnyFile);
    // A name typed without extension gets the filter's, before the overwrite question.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(\\*\\.([^ ;)*]+)")).match(filter);
    if (m.hasMatch()) dlg->setDefaultSuffix(m.captured(1));
    return Chosen(*dlg);
}

QString Modals::ExistingFolder(QWidget* parent, const QString& caption, const QString& dir) {
    const auto dlg = MakeFileDialog(parent, caption, dir, {});
    dlg->setFileMode(QFileDialog::Directory);
    dlg->setOption(QFileDialog::ShowDirsOnly);
    return Chosen(*dlg);
}

int Modals::Info(const SkinContext& ctx, QWidget* parent, const QString& text, MsgSign sign) {
    CMsgDlg dlg(ctx, parent, CMsgDlg::kInfo, text);
    dlg.SetSign(sign);
    dlg.Init();
    // Any code other than 1, such as a closed box, becomes 2.
    return Exec(dlg) == 1 ? 1 : 2;
}

int Modals::Ask(const SkinContext& ctx, QWidget* parent, const QString& text) {
    CMsgDlg dlg(ctx, parent, CMsgDlg::kQuestion, text);
    dlg.Init();
    return Exec(dlg) == 1 ? 1 : 2;
}

int Modals::AskText(const SkinContext& ctx, QWidget* parent, const QString& prompt, QString* text) {
    CMsgDlg dlg(ctx, parent, CMsgDlg::kText, prompt);
    dlg.Init();
    const int r = Exec(dlg) == 1 ? 1 : 2;
    // *text is written only on OK and only when given; on cancel it keeps its old contents.
    if (r == 1 && text != nullptr) *text = dlg.TextResult();
    return r;
}

}  // namespace quobel
