// CQuobelDlg: whether the devices still hold the current profile after they arrive and
// after a resume, and the way to the udev rule when a device may not be opened.

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "base/log.h"
#include "config/udev_rule.h"
#include "device/device_status.h"
#include "ui/main/quobel_dlg.h"
#include "ui/main/sleep_watch.h"
#include "ui/modals.h"

namespace quobel {

void CQuobelDlg::WatchDeviceChecks() {
    // Set before any apply thread starts; the result comes to this thread queued.
    m_threads->SetVerifyListener([this](DeviceKind kind, const VerifyResult& r, bool reapplied, int) {
        (void)r;
        QMetaObject::invokeMethod(
            this, [this, kind, reapplied] { emit deviceChecked(static_cast<int>(kind), reapplied); },
            Qt::QueuedConnection);
    });
    m_pSleepWatch = new SleepWatch(m_env.systemBus, this);
    connect(m_pSleepWatch, &SleepWatch::resumed, this, [this] {
        LogPrint("resumed: reading the devices back");
        CheckPresentDevices();
    });
}

void CQuobelDlg::CheckDevice(DeviceKind kind) {
    // The read-back compares the keys' macros too: it waits for the macro folder's list.
    if (!m_bMacrosLoaded) {
        AfterMacros([this, kind] { CheckDevice(kind); });
        return;
    }
    if (m_bTornDown || !m_threads || m_ctx.gvar->bVerifyOnArrival == 0 || !m_profiles.Current()) return;
    CHidDrv* drv = Transport(kind);
    if (!drv || drv->GetHandle() == nullptr) return;
    Publish();
    if (m_threads->RequestVerify(kind)) LogPrint("reading the %s back", KindName(kind).data());
}

void CQuobelDlg::CheckPresentDevices() {
    for (DeviceKind kind : kDeviceKinds) CheckDevice(kind);
}

void CQuobelDlg::OfferUdevRule(const QStringList& kinds) {
    const QString text = Text("tc_noaccess").arg(kinds.join(QStringLiteral(", "))) + QStringLiteral("\n\n") +
                         QString::fromLatin1(kUdevInstallCommand);
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    const QString tee = QStandardPaths::findExecutable(QStringLiteral("tee"));
    if (pkexec.isEmpty() || tee.isEmpty()) {
        Info(text, MsgSign::kWarning);
        return;
    }
    if (m_env.modals->Ask(m_ctx, this, text + QStringLiteral("\n\n") + Text("tc_udev_ask")) != 1) return;
    // Only the rule file is written as root: its text is made here, as this user, from
    // the installed cfg.ini; the fixed path is the one argument.
    auto* install = new QProcess(this);
    install->setProgram(pkexec);
    install->setArguments({QFileInfo(tee).canonicalFilePath(), QString::fromLatin1(kUdevRulePath)});
    install->setStandardOutputFile(QProcess::nullDevice());
    connect(install, &QProcess::finished, this, [this, install](int code, QProcess::ExitStatus status) {
        install->deleteLater();
        const bool ok = status == QProcess::NormalExit && code == 0;
        LogPrint("udev rule install: %s", ok ? "done" : "failed");
        Info(Text(ok ? "tc_udev_ok" : "tc_udev_fail"), ok ? MsgSign::kInfo : MsgSign::kError);
    });
    install->start();
    install->write(QByteArray::fromStdString(UdevRules(*m_env.config)));
    install->closeWriteChannel();
}

}  // namespace quobel
