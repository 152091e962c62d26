// gdk-pixbuf loader for WMF and EMF: gathers the bytes it is fed, asks fltInfo for the
// size, lets the caller's size-prepared callback choose another, and renders once at the
// chosen size (an EMF drawn at it; a WMF drawn where it covers it and resampled to it).
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <string>

#include "filter_host.h"
#include "input_limits.h"
#include "loader_module.h"
#include "memory_file.h"
#include "pixel_order.h"

namespace {

// Far beyond any real metafile; a bound on what a stranger can make us hold.
constexpr guint kMaxFileBytes = static_cast<guint>(mf_limits::kMaxLoaderFileBytes);
// The resolution of the natural size, as the command's default.
constexpr int32_t kNaturalDpi = 96;

struct LoadContext {
    GdkPixbufModuleSizeFunc sizeFunc = nullptr;
    GdkPixbufModulePreparedFunc preparedFunc = nullptr;
    GdkPixbufModuleUpdatedFunc updatedFunc = nullptr;
    gpointer userData = nullptr;
    std::string bytes;
};

void Fail(GError** error, GdkPixbufError code, const std::string& message) {
    g_set_error(error, GDK_PIXBUF_ERROR, code, "%s", message.c_str());
}

gpointer BeginLoad(GdkPixbufModuleSizeFunc sizeFunc, GdkPixbufModulePreparedFunc preparedFunc,
                   GdkPixbufModuleUpdatedFunc updatedFunc, gpointer userData, GError** error) {
    auto* context = new (std::nothrow) LoadContext;
    if (context == nullptr) {
        Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "no memory for the metafile loader");
        return nullptr;
    }
    context->sizeFunc = sizeFunc;
    context->preparedFunc = preparedFunc;
    context->updatedFunc = updatedFunc;
    context->userData = userData;
    return context;
}

gboolean LoadIncrement(gpointer data, const guchar* buffer, guint size, GError** error) {
    auto* context = static_cast<LoadContext*>(data);
    if (size > kMaxFileBytes - context->bytes.size()) {
        Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "metafile larger than 512 MiB");
        return FALSE;
    }
    try {
        context->bytes.append(reinterpret_cast<const char*>(buffer), size);
    } catch (...) {
        Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "no memory for the metafile");
        return FALSE;
    }
    return TRUE;
}

// The load's rows written straight into the pixbuf the caller gets, so that the picture
// is held once besides the engine's own raster.
class PixbufSink : public mfhost::RowSink {
public:
    PixbufSink() = default;
    PixbufSink(const PixbufSink&) = delete;
    PixbufSink& operator=(const PixbufSink&) = delete;
    ~PixbufSink() override {
        if (pixbuf_ != nullptr) g_object_unref(pixbuf_);
    }
    bool Begin(int32_t width, int32_t height, int32_t, int32_t) override {
        if (pixbuf_ == nullptr) pixbuf_ = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
        if (pixbuf_ == nullptr) return false;
        pixels_ = gdk_pixbuf_get_pixels(pixbuf_);
        stride_ = static_cast<size_t>(gdk_pixbuf_get_rowstride(pixbuf_));
        width_ = width;
        return true;
    }
    bool Row(int32_t y, const uint8_t* bgr) override {
        mfhost::CopySwappingRedBlue(pixels_ + static_cast<size_t>(y) * stride_, bgr, width_);
        return true;
    }
    std::string Error() const override { return "no memory for the picture"; }
    GdkPixbuf* pixbuf() const { return pixbuf_; }

private:
    GdkPixbuf* pixbuf_ = nullptr;
    guchar* pixels_ = nullptr;
    size_t stride_ = 0;
    int32_t width_ = 0;
};

gboolean Render(LoadContext& context, GError** error) {
    std::string why;
    const mfhost::FilterModule* module = mfloader::SharedModule(why);
    if (module == nullptr) {
        Fail(error, GDK_PIXBUF_ERROR_FAILED, "metafile loader: " + why);
        return FALSE;
    }
    mfloader::MemoryFile file;
    if (!file.Fill(context.bytes, why)) {
        Fail(error, GDK_PIXBUF_ERROR_FAILED, "metafile loader: " + why);
        return FALSE;
    }
    mfhost::PictureInfo info;
    mfhost::Outcome outcome = mfhost::QueryPicture(*module, file.path(), kNaturalDpi, info);
    if (!outcome.ok()) {
        Fail(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, "cannot read the metafile: " + mfhost::DescribeOutcome(outcome));
        return FALSE;
    }
    if (info.width <= 0 || info.height <= 0) {
        Fail(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
             "the metafile's picture is empty (" + std::to_string(info.width) + " x " + std::to_string(info.height) +
                 " pixels)");
        return FALSE;
    }
    int width = info.width, height = info.height;
    if (context.sizeFunc != nullptr) context.sizeFunc(&width, &height, context.userData);
    if (width <= 0 || height <= 0) {
        // The caller wanted the size only (it asks for 0 x 0 then) and has it now.
        Fail(error, GDK_PIXBUF_ERROR_FAILED, "no picture asked for");
        return FALSE;
    }

    mfhost::LoadOptions options;
    options.dpi = kNaturalDpi;
    if (width != info.width || height != info.height) {
        options.width = width;
        options.height = height;
    }
    PixbufSink sink;
    mfhost::PictureInfo drawn;
    outcome = mfhost::StreamPicture(*module, file.path(), options, sink, drawn);
    if (!outcome.ok()) {
        if (sink.pixbuf() == nullptr && outcome.result == RESULT_WRITE_ERROR) {
            Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "no memory for the picture");
            return FALSE;
        }
        Fail(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, "cannot draw the metafile: " + mfhost::DescribeOutcome(outcome));
        return FALSE;
    }
    GdkPixbuf* pixbuf = sink.pixbuf();
    if (context.preparedFunc != nullptr) context.preparedFunc(pixbuf, nullptr, context.userData);
    if (context.updatedFunc != nullptr)
        context.updatedFunc(pixbuf, 0, 0, gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf),
                            context.userData);
    return TRUE;
}

gboolean StopLoad(gpointer data, GError** error) {
    auto* context = static_cast<LoadContext*>(data);
    gboolean done = FALSE;
    try {
        done = Render(*context, error);
    } catch (...) {  // nothing may escape into a C caller
        Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "no memory for the metafile");
    }
    delete context;
    return done;
}

// Signatures: a placeable WMF's key, a plain WMF header (memory or disk, nine words) and
// an EMF header with its " EMF" signature at byte 40. Masks: ' ' match, 'z' zero, 'x' any.
GdkPixbufModulePattern kSignature[] = {{const_cast<char*>("\xd7\xcd\xc6\x9a"
                                                          "zz"),
                                        const_cast<char*>("    zz"), 100},
                                       {const_cast<char*>("\x01z\x09z"), const_cast<char*>(" z z"), 60},
                                       {const_cast<char*>("\x02z\x09z"), const_cast<char*>(" z z"), 60},
                                       {const_cast<char*>("\x01zzzxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx EMF"),
                                        const_cast<char*>(" zzzxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx    "), 100},
                                       {nullptr, nullptr, 0}};
const gchar* kMimeTypes[] = {"image/wmf", "image/x-wmf", "image/emf", "image/x-emf", nullptr};
const gchar* kExtensions[] = {"wmf", "emf", nullptr};

}  // namespace

extern "C" {

G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
    module->begin_load = BeginLoad;
    module->load_increment = LoadIncrement;
    module->stop_load = StopLoad;
}

G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
    info->name = const_cast<gchar*>("metafile");
    info->signature = kSignature;
    info->description = const_cast<gchar*>("Windows metafile (WMF and EMF)");
    info->mime_types = const_cast<gchar**>(kMimeTypes);
    info->extensions = const_cast<gchar**>(kExtensions);
    info->flags = GDK_PIXBUF_FORMAT_SCALABLE | GDK_PIXBUF_FORMAT_THREADSAFE;
    info->license = const_cast<gchar*>("");
}

}  // extern "C"
