#ifndef METAFILTER_GDI_OBJECTS_STOCK_OBJECTS_H
#define METAFILTER_GDI_OBJECTS_STOCK_OBJECTS_H

#include "gdi_api.h"

namespace gdi {

// The stock object of that index (WHITE_BRUSH … DC_PEN), null for an undefined index.
HGDIOBJ StockObject(int index) noexcept;

}  // namespace gdi

#endif
