#include "device/apply_thread.h"

#include <optional>
#include <string>
#include <utility>

#include "base/log.h"
#include "config/device_ident.h"
#include "device/device_status.h"
#include "device/verify.h"

namespace quobel {

namespace {

std::size_t Index(DeviceKind kind) { return static_cast<std::size_t>(kind) - 1; }

}  // namespace

std::string DeviceApplyTarget::FailureNote(DeviceKind kind) {
    CHidDrv* drv = dev_.Drv();
    if (drv == nullptr || drv->Env().hid == nullptr || drv->Env().cfg == nullptr) return {};
    const DeviceIdent id = IdentOf(*drv->Env().cfg, kind);
    return HolderNote(DeviceHolders(*drv->Env().hid, id.vid, id.pid));
}

ApplyThreadCtx* ApplyThreads::Ctx(DeviceKind kind) const {
    const std::size_t i = Index(kind);
    return i < ctx_.size() ? ctx_[i].get() : nullptr;
}

bool ApplyThreads::StartApplyThread(DeviceKind kind, ApplyTarget& dev) {
    const std::size_t i = Index(kind);
    if (i >= ctx_.size() || ctx_[i]) return false;
    auto c = std::make_unique<ApplyThreadCtx>();
    c->pDev = &dev;
    c->kind = kind;
    ApplyThreadCtx& ref = *c;
    ctx_[i] = std::move(c);
    ref.thread = std::jthread([this, &ref](std::stop_token st) { Loop(st, ref); });
    return true;
}

// The semaphore must never pass its maximum: a request beyond it is refused, as the
// system semaphore refuses it.
bool ApplyThreads::Release(ApplyThreadCtx& c) {
    int n = c.nPending.load();
    do {
        if (n >= ApplyThreadCtx::kMaxRequests) return false;
    } while (!c.nPending.compare_exchange_weak(n, n + 1));
    c.hRequest.release();
    return true;
}

bool ApplyThreads::RequestApply(DeviceKind kind, std::uint32_t flags) {
    ApplyThreadCtx* c = Ctx(kind);
    if (c == nullptr) return false;
    {
        std::lock_guard lock(c->request);
        // A progress request still waiting keeps its flags and window; this one's
        // blocks are added to them.
        if (c->pProgress) {
            c->nFlag |= flags & ~kApplyProgress;
        } else {
            c->nFlag = flags & ~kApplyProgress;
        }
    }
    return Release(*c);
}

bool ApplyThreads::RequestApplyJoining(DeviceKind kind, std::uint32_t flags) {
    ApplyThreadCtx* c = Ctx(kind);
    if (c == nullptr) return false;
    // Under the lock the thread takes a request with: a waiting request seen here is
    // still waiting when its flags are taken. It keeps the blocks it was asked for.
    std::lock_guard lock(c->request);
    if (c->nPending.load() > 0) {
        c->nFlag |= flags & ~kApplyProgress;
        return true;
    }
    c->nFlag = flags & ~kApplyProgress;
    return Release(*c);
}

bool ApplyThreads::RequestVerify(DeviceKind kind) {
    ApplyThreadCtx* c = Ctx(kind);
    if (c == nullptr) return false;
    std::lock_guard lock(c->request);
    c->bVerify = true;
    if (c->nPending.load() > 0) return true;  // the waiting request checks first
    c->nFlag = 0;
    return Release(*c);
}

bool ApplyThreads::RequestApplyWithProgress(DeviceKind kind, std::shared_ptr<ProgressLink> link) {
    ApplyThreadCtx* c = Ctx(kind);
    if (c == nullptr || !link) return false;
    if (kind == DeviceKind::Pad && c->bBusy) return false;
    std::shared_ptr<ProgressLink> old;
    {
        std::lock_guard lock(c->request);
        old = std::exchange(c->pProgress, link);
        c->nFlag = kApplyProgress | ApplyAllFlags(kind);
    }
    // A window still waiting for an earlier request is closed: only one can be shown.
    if (old && old != link) old->Close();
    if (!Release(*c)) {
        std::shared_ptr<ProgressLink> mine;
        {
            std::lock_guard lock(c->request);
            if (c->pProgress == link) mine = std::exchange(c->pProgress, nullptr);
        }
        if (mine) mine->Close();
        return false;
    }
    return true;
}

bool ApplyThreads::Busy(DeviceKind kind) const {
    const ApplyThreadCtx* c = Ctx(kind);
    return c != nullptr && c->bBusy;
}

void ApplyThreads::RequestStop() {
    for (auto& c : ctx_) {
        if (!c || c->thread.get_stop_token().stop_requested()) continue;
        c->thread.request_stop();
        // Wake the thread; if the count is full it wakes on a waiting request instead.
        if (c->nPending.fetch_add(1) < ApplyThreadCtx::kMaxRequests) c->hRequest.release();
    }
}

void ApplyThreads::StopApplyThreads() {
    RequestStop();
    for (auto& c : ctx_) {
        if (!c) continue;
        if (c->thread.joinable()) c->thread.join();
        std::shared_ptr<ProgressLink> waiting;
        {
            std::lock_guard lock(c->request);
            waiting = std::exchange(c->pProgress, nullptr);
        }
        if (waiting) waiting->Close();
        c.reset();
    }
}

void ApplyThreads::Loop(std::stop_token st, ApplyThreadCtx& c) {
    LogPrint("ApplyThread Start");
    for (;;) {
        c.hRequest.acquire();
        if (st.stop_requested()) {
            LogPrint("thread exit");
            return;
        }
        // The flags and the window of the latest request are taken together, after the
        // apply started: a window never goes to an apply that ran before its request.
        std::uint32_t flags = 0;
        std::shared_ptr<ProgressLink> window;
        bool verify = false;
        {
            std::lock_guard lock(c.request);
            c.nPending.fetch_sub(1);
            flags = c.nFlag;
            window = std::exchange(c.pProgress, nullptr);
            verify = std::exchange(c.bVerify, false);
        }
        const unsigned long long handle = c.pDev != nullptr ? c.pDev->Handle() : 0;
        LogPrint("Start Apply: hDevice=0x%llx, nFlag=0x%x", handle, flags);
        // A waiting progress window belongs to this apply even when a plain request
        // came after it: it is closed at the end either way.
        ProgressSink* sink = (flags & kApplyProgress) ? window.get() : nullptr;
        if (c.pDev == nullptr || (handle == 0 && !go_with_no_dev_)) {
            c.nUnwritten |= flags & RestoreFlags(c.kind);
            // A progress window waits for this apply: it does not close as if it had worked.
            if (window) {
                reporter_.Report("Error", kApplyFailedText);
                window->Close();
            }
            continue;
        }
        c.bBusy = true;
        ApplyInput in = profile_.Snapshot();  // the thread's own copies
        const std::uint32_t id = in.profile->dwProfileID;
        std::optional<VerifyResult> checked;
        bool rewrite = false;
        if (verify && handle != 0 && id != 0) {
            checked = c.pDev->Verify(*in.profile);
            // An apply cut short (an unplug, a failed report) left blocks that the check
            // cannot read back: they are written again too.
            rewrite = checked->state == VerifyState::Different ||
                      (checked->state == VerifyState::Equal && c.nUnwritten != 0);
            if (rewrite) {
                LogPrint("Verify: the %s does not hold the current profile: writing it again",
                         std::string(KindName(c.kind)).c_str());
                flags |= RestoreFlags(c.kind);
            }
        }
        // A check alone that found the device as the profile says writes nothing.
        const bool write = !verify || window || (flags & ~kApplyProgress) != 0;
        int result = 1;
        ClosingPauses closing;
        if (write) {
            result = c.pDev->ApplySetting(*in.profile, in.macros, sink, flags, closing);
            if (result != 0) {
                c.nUnwritten &= ~flags;
            } else {
                c.nUnwritten |= flags & RestoreFlags(c.kind);
                std::string text = kApplyFailedText;
                if (const std::string note = c.pDev->FailureNote(c.kind); !note.empty()) text += "\n" + note;
                reporter_.Report("Error", text);
            }
            if (ProfileChange change = c.pDev->Amendment(flags)) profile_.Amend(id, change);
        }
        if (window) window->Close();
        if (checked && verify_listener_)
            verify_listener_(c.kind, *checked, rewrite, result);
        // The person has the window back; the device still gets its pause before this
        // thread takes the next request.
        closing.Run();
        LogPrint(write ? "Apply Over" : "Verify: nothing to write");
        c.bBusy = false;
    }
}

}  // namespace quobel
