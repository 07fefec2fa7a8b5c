/*
 * Exports an unmangled function that returns a static table of picture and PDF functions, filled
 * by position in member order.
 */
#include "MediaModule.h"
#include "PopplerPages.h"
#include "QpdfBuilder.h"
#include "VipsCodec.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const MediaModule::Functions* dovrelMedia()
{
    static const MediaModule::Functions functions { VipsCodec::header, VipsCodec::decode, VipsCodec::encode,
        VipsCodec::png, VipsCodec::canEncode, QpdfBuilder::write, PopplerPages::open };
    return &functions;
}
