#pragma once
// Modals: the one way the window and its pages open anything modal — skinned message
// boxes, dialogs, file choosers. The program runs them for real; a test hands in its own
// Modals that answers them without a person, so no modal loop can hang a headless run.

#include <QString>

#include <memory>

#include "ui/skin/msg_sign.h"

class QDialog;
class QFileDialog;
class QWidget;

namespace quobel {

struct GVar;
struct SkinContext;

class Modals {
public:
    virtual ~Modals() = default;

    // The colours the file choosers take, so they match the skinned windows; null (the
    // default) leaves Qt's style. The options outlive this object.
    void SetLook(const GVar* look) { m_look = look; }
    // A file chooser as the ones below open it: Qt's own dialog (the desktop's native one
    // could not take the look) in the look.
    [[nodiscard]] std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& caption,
                                                              const QString& dir, const QString& filter) const;

    // Runs dlg modally and returns its result code.
    virtual int Exec(QDialog& dlg);
    // A file to read or to write; empty when the user cancelled. filter in Qt's form,
    // e.g. "mck (*.mck)"; a file to write typed without extension gets the filter's.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter);
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter);
    // An existing folder; empty when the user cancelled.
    virtual QString ExistingFolder(QWidget* parent, const QString& caption, const QString& dir);

    // The skinned message box through Exec: 1 for OK, 2 otherwise. The sign says whether
    // it informs, warns, reports an error or asks (a confirmation answered by OK).
    int Info(const SkinContext& ctx, QWidget* parent, const QString& text, MsgSign sign = MsgSign::kInfo);
    int Ask(const SkinContext& ctx, QWidget* parent, const QString& text);
    // A text prompt; on OK *text holds the answer.
    int AskText(const SkinContext& ctx, QWidget* parent, const QString& prompt, QString* text);

private:
    const GVar* m_look = nullptr;
};

}  // namespace quobel
