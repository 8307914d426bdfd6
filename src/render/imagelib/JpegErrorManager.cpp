#include "render/imagelib/JpegErrorManager.h"

namespace ImageLib {

jpeg_error_mgr* InitJpegErrorManager(JpegErrorManager& manager) {
    jpeg_std_error(&manager.standard);
    manager.standard.error_exit = JpegErrorExit;
    return &manager.standard;
}

void JpegErrorExit(j_common_ptr info) {
    (*info->err->output_message)(info);
    JpegAbort(info);
}

void JpegAbort(j_common_ptr info) {
    // standard is the first member, so the error manager's address is the
    // address of the JpegErrorManager that holds it.
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->returnPoint, 1);
}

}  // namespace ImageLib
