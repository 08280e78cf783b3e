// The system's pointer settings: SystemParametersInfoW on Windows, GSettings on Linux.
// GIO is opened with the first use of the settings, not with the program: it and the
// six libraries it needs are not loaded by a window that never touches them.
#include "platform/pointer.h"

#include <cmath>
#include <cstring>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <gio/gio.h>
#endif

namespace quobel {

#ifdef _WIN32

namespace {

// Each of the five values is written only when its current value differs from the wanted one; a
// value other than the double-click time whose current state cannot be read is neither written nor
// reported, so it appears in neither list of the result.
class WinPointer final : public SystemPointer {
public:
    PointerApplyResult Apply(const PointerSettings& w) override {
        PointerApplyResult r;
        constexpr UINT kFlags = SPIF_UPDATEINIFILE | SPIF_SENDCHANGE;
        // Each write is saved to the user profile and announced (SPIF_UPDATEINIFILE,
        // SPIF_SENDCHANGE); after a success WM_WININICHANGE is also posted to the top-level
        // windows with the action code, and the value goes to changed, otherwise to failed.
        auto set = [&](PointerValue v, UINT action, UINT ui, void* pv) {
            if (SystemParametersInfoW(action, ui, pv, kFlags)) {
                r.changed.push_back(v);
                PostMessageW(HWND_BROADCAST, WM_WININICHANGE, action, 0);
            } else {
                r.failed.push_back(v);
            }
        };
        if (GetDoubleClickTime() != static_cast<UINT>(w.nDblClickTime))
            set(PointerValue::DblClickTime, SPI_SETDOUBLECLICKTIME, static_cast<UINT>(w.nDblClickTime), nullptr);
        UINT lines = 0;
        if (SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0) &&
            lines != static_cast<UINT>(w.nWheelLines))
            set(PointerValue::WheelLines, SPI_SETWHEELSCROLLLINES, static_cast<UINT>(w.nWheelLines), nullptr);
        // SPI_GETMOUSE and SPI_SETMOUSE work on an array of three ints; the wanted array is all
        // zeros with precision off and the fixed triple below with it on, and a difference in any
        // one of the three causes a write.
        int accel[3] = {};
        int want[3] = {0, 0, 0};
        if (w.bEnhancePrecision) { want[0] = 6; want[1] = 10; want[2] = 1; }
        if (SystemParametersInfoW(SPI_GETMOUSE, 0, accel, 0) &&
            (accel[0] != want[0] || accel[1] != want[1] || accel[2] != want[2]))
            set(PointerValue::EnhancePrecision, SPI_SETMOUSE, 0, want);
        int speed = 0;
        // SPI_SETMOUSESPEED takes the speed in the pointer argument itself rather than through a
        // pointer to it, hence the integer-to-pointer cast.
        if (SystemParametersInfoW(SPI_GETMOUSESPEED, 0, &speed, 0) && speed != w.nPointerSpeed)
            set(PointerValue::PointerSpeed, SPI_SETMOUSESPEED, 0,
                reinterpret_cast<void*>(static_cast<INT_PTR>(w.nPointerSpeed)));
        int trails = 0;
        if (SystemParametersInfoW(SPI_GETMOUSETRAILS, 0, &trails, 0) && trails != w.nTrails)
            set(PointerValue::Trails, SPI_SETMOUSETRAILS, static_cast<UINT>(w.nTrails), nullptr);
        return r;
    }
};

}  // namespace

std::unique_ptr<SystemPointer> MakeSystemPointer() { return std::make_unique<WinPointer>(); }

// The schema id has no meaning on Windows and is ignored.
std::unique_ptr<SystemPointer> MakeGSettingsPointer(const std::string&) { return MakeSystemPointer(); }

#else

namespace {

// The GIO functions used here, from the library opened once and kept for the process
// (GLib's types stay registered). Null when GIO is not installed.
struct Gio {
// An X-macro list of every GIO function used: applied once to declare typed pointer members and
// once to look each one up by name, so a function added to the list gets both.
#define QUOBEL_GIO_FUNCTIONS(X)                                                                              \
    X(g_settings_schema_source_get_default) X(g_settings_schema_source_lookup) X(g_settings_new_full)      \
    X(g_settings_sync) X(g_object_unref) X(g_settings_schema_unref) X(g_settings_schema_has_key)           \
    X(g_settings_get_int) X(g_settings_set_int) X(g_settings_get_double) X(g_settings_set_double)          \
    X(g_settings_get_string) X(g_settings_set_string) X(g_free)
// Each member has the exact pointer type of the function's declaration in gio.h, so calls through
// it are type-checked.
#define QUOBEL_GIO_MEMBER(name) decltype(&::name) name = nullptr;
    QUOBEL_GIO_FUNCTIONS(QUOBEL_GIO_MEMBER)
#undef QUOBEL_GIO_MEMBER

    static const Gio* Get() {
        // Initialised once, on the first call, in a thread-safe way; a failed open is kept as null
        // too, so the library is not tried again.
        static const Gio* const gio = Open();
        return gio;
    }

private:
    static const Gio* Open() {
        // RTLD_NOW resolves every symbol at load, so a broken library fails here rather than at a
        // later call; RTLD_LOCAL keeps its symbols out of the global namespace.
        void* lib = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) return nullptr;
        static Gio g;
        // Every listed symbol must be found; one missing gives null, and callers then treat GIO as
        // absent.
        bool all = true;
#define QUOBEL_GIO_LOAD(name)                                                    \
    g.name = reinterpret_cast<decltype(&::name)>(::dlsym(lib, #name));           \
    all = all && g.name != nullptr;
        QUOBEL_GIO_FUNCTIONS(QUOBEL_GIO_LOAD)
#undef QUOBEL_GIO_LOAD
        return all ? &g : nullptr;
    }
#undef QUOBEL_GIO_FUNCTIONS
};

// A schema is looked up before any GSettings object is made: creating one for a
// schema that is not installed aborts the process. Both wait for the first use.
class GSettingsPointer final : public SystemPointer {
public:
    explicit GSettingsPointer(std::string schema_id) : schema_id_(std::move(schema_id)) {}
    // g_settings_sync flushes pending writes before the object is released, so values set by Apply
    // are not lost when this object goes away; gio_ is non-null whenever settings_ or schema_ is.
    ~GSettingsPointer() override {
        if (settings_ != nullptr) {
            gio_->g_settings_sync();
            gio_->g_object_unref(settings_);
        }
        if (schema_ != nullptr) gio_->g_settings_schema_unref(schema_);
    }
    GSettingsPointer(const GSettingsPointer&) = delete;
    GSettingsPointer& operator=(const GSettingsPointer&) = delete;

    // Opens lazily, which is why the GIO fields are mutable; with no GIO or no schema every key
    // counts as missing, so all five values are reported.
    [[nodiscard]] std::vector<PointerValue> Unsupported() const override {
        Open();
        std::vector<PointerValue> r{PointerValue::WheelLines, PointerValue::Trails};
        if (!HasKey("double-click")) r.push_back(PointerValue::DblClickTime);
        if (!HasKey("speed")) r.push_back(PointerValue::PointerSpeed);
        if (!HasKey("accel-profile")) r.push_back(PointerValue::EnhancePrecision);
        return r;
    }

    PointerApplyResult Apply(const PointerSettings& w) override {
        PointerApplyResult r;
        Open();
        // The desktop has no wheel-line or trail setting for the mouse.
        r.unsupported.push_back(PointerValue::WheelLines);
        r.unsupported.push_back(PointerValue::Trails);

        if (HasKey("double-click")) {
            if (gio_->g_settings_get_int(settings_, "double-click") != w.nDblClickTime)
                Note(r, PointerValue::DblClickTime,
                     gio_->g_settings_set_int(settings_, "double-click", w.nDblClickTime));
        } else {
            r.unsupported.push_back(PointerValue::DblClickTime);
        }
        if (HasKey("speed")) {
            const double want = DesktopSpeedOf(w.nPointerSpeed);
            // The doubles are compared with a small tolerance so a value read back from GSettings
            // is not rewritten for a rounding difference.
            if (std::fabs(gio_->g_settings_get_double(settings_, "speed") - want) > 1e-6)
                Note(r, PointerValue::PointerSpeed, gio_->g_settings_set_double(settings_, "speed", want));
        } else {
            r.unsupported.push_back(PointerValue::PointerSpeed);
        }
        if (HasKey("accel-profile")) {
            const char* want = w.bEnhancePrecision ? "adaptive" : "flat";
            // The returned string belongs to the caller and is freed with g_free; a null result
            // counts as different, so the wanted profile is written.
            gchar* now = gio_->g_settings_get_string(settings_, "accel-profile");
            const bool same = now != nullptr && std::strcmp(now, want) == 0;
            gio_->g_free(now);
            if (!same) Note(r, PointerValue::EnhancePrecision,
                            gio_->g_settings_set_string(settings_, "accel-profile", want));
        } else {
            r.unsupported.push_back(PointerValue::EnhancePrecision);
        }
        return r;
    }

private:
    void Open() const {
        if (opened_) return;
        // Set before any step, so a missing library or schema is not looked up again on later
        // calls.
        opened_ = true;
        gio_ = Gio::Get();
        if (gio_ == nullptr) return;
        GSettingsSchemaSource* source = gio_->g_settings_schema_source_get_default();
        if (source == nullptr) return;
        // TRUE makes the lookup search the parent schema sources too; settings_ is made only when
        // the schema was found.
        schema_ = gio_->g_settings_schema_source_lookup(source, schema_id_.c_str(), TRUE);
        if (schema_ != nullptr) settings_ = gio_->g_settings_new_full(schema_, nullptr, nullptr);
    }
    bool HasKey(const char* key) const {
        // False for every key when GIO or the schema is missing, which makes Apply report each of
        // those values as unsupported.
        return settings_ != nullptr && gio_->g_settings_schema_has_key(schema_, key);
    }
    static void Note(PointerApplyResult& r, PointerValue v, gboolean ok) {
        (ok ? r.changed : r.failed).push_back(v);
    }

    std::string schema_id_;
    // Opened by the first question or apply, from either.
    mutable bool opened_ = false;
    mutable const Gio* gio_ = nullptr;
    mutable GSettingsSchema* schema_ = nullptr;
    mutable GSettings* settings_ = nullptr;
};

}  // namespace

std::unique_ptr<SystemPointer> MakeGSettingsPointer(const std::string& schema_id) {
    return std::make_unique<GSettingsPointer>(schema_id);
}

// On Linux the system pointer uses the GNOME mouse schema; another schema id can be given through
// MakeGSettingsPointer.
std::unique_ptr<SystemPointer> MakeSystemPointer() {
    return MakeGSettingsPointer("org.gnome.desktop.peripherals.mouse");
}

#endif

}  // namespace quobel
