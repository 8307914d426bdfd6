/*
 * Checks that DXErrorName returns the symbolic name of each listed result code and otherwise the
 * code as lower-case hexadecimal.
 */
#include <gtest/gtest.h>

#include "render/DXErrorName.h"

namespace {

TEST(DXErrorName, NamesKnownCodes) {
    EXPECT_EQ(Lumo::DXErrorName(0x80004005), "DSERR_GENERIC");
    EXPECT_EQ(Lumo::DXErrorName(0x8007000E), "E_OUTOFMEMORY");
    EXPECT_EQ(Lumo::DXErrorName(0x80070057), "DDERR_INVALIDPARAMS");
    EXPECT_EQ(Lumo::DXErrorName(0x8876017C), "DDERR_OUTOFVIDEOMEMORY");
    EXPECT_EQ(Lumo::DXErrorName(0x887601C2), "DDERR_SURFACELOST");
    EXPECT_EQ(Lumo::DXErrorName(0x88760834), "D3DERR_INVALIDSTATEBLOCK");
    EXPECT_EQ(Lumo::DXErrorName(0x88780096), "DSERR_BUFFERLOST");
}

TEST(DXErrorName, UnknownCodesAsLowerCaseHex) {
    // 0x887602BC and 0x887602BD are named D3D codes; 0x887602BE between the
    // named 701 and 705 has no name.
    EXPECT_EQ(Lumo::DXErrorName(0x887602BD), "D3DERR_BADMINORVERSION");
    EXPECT_EQ(Lumo::DXErrorName(0x887602BE), "887602be");
    EXPECT_EQ(Lumo::DXErrorName(0x887602C1), "D3DERR_INVALID_DEVICE");
    // Unknown codes get no 0x prefix and no leading zeros, so 1 prints as "1" and 0 as "0".
    EXPECT_EQ(Lumo::DXErrorName(0x00000001), "1");
    EXPECT_EQ(Lumo::DXErrorName(0), "0");
}

}  // namespace
