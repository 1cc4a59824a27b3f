/*
 * Looks up the designer's row for a band type or object kind, falling back to the Unknown row, and
 * tells whether a barcode symbology is two-dimensional.
 */
#include "Fr3Names.h"

namespace calvora::reports::fr3 {

const BandClass &BandClassOf(BandType type)
{
    const BandClass *row = RowOf(kBandClasses, type);
    return row ? *row : *RowOf(kBandClasses, BandType::Unknown);
}

const ObjectClass &ObjectClassOf(ObjectKind kind)
{
    const ObjectClass *row = RowOf(kObjectClasses, kind);
    // RowOf returns the first matching row, so Text resolves to the TfrxMemoView row.
    return row ? *row : *RowOf(kObjectClasses, ObjectKind::Unknown);
}

bool IsTwoDimensional(BarcodeType type)
{
    const BarcodeName *row = RowOf(kBarcodes, type);
    return row && row->twoDimensional;
}

}  // namespace calvora::reports::fr3
