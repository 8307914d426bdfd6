#include "GardenShopLayouts.h"
#include "XmlText.h"

namespace SampleData {

namespace {

// Positions on the 800 x 600 screen; the pictures are drawn to match
// (art/pictures.txt): the journal is 680 x 500, a bookmark 72 x 52, a list
// entry 290 x 70 with the item's picture well at (12, 12), the preview frame
// 280 x 200 with its opening 16 pixels in, the buy button 160 x 48.
constexpr int kJournalX = 60, kJournalY = 50;
constexpr int kLeftTabX = 24, kLeftTabOutX = 10;
constexpr int kRightTabX = 704, kRightTabOutX = 718;
constexpr int kFirstTabY = 86, kTabStep = 68;
constexpr int kTabsPerEdge = 6;
constexpr int kListX = 100, kFirstListY = 74, kListStep = 74, kListSlots = 6;
// A title is wrapped into a 150 x 32 box starting at its point's x and
// centred on its y: centred at x = 178 in the entry, right of the picture.
constexpr int kPictureCentre = 39, kTitleBoxX = 103, kTitleCentreY = 35;
constexpr int kPreviewX = 420, kPreviewY = 76;

std::string Bookmark(int index) {
    const bool right = index >= kTabsPerEdge;
    const int y = kFirstTabY + (index % kTabsPerEdge) * kTabStep;
    return "    <bm" + Attr("x", right ? kRightTabX : kLeftTabX) + Attr("y", y) +
           Attr("gx", right ? kRightTabOutX : kLeftTabOutX) + Attr("gy", y) +
           " icon=\"arbor\" />\n";
}

std::string Layout(int bookmarks) {
    std::string xml = "<?xml version=\"1.0\" ?>\n<root" + Attr("x", kJournalX) +
                      Attr("y", kJournalY) + ">\n  <bookmarks>\n";
    for (int i = 0; i < bookmarks; ++i) {
        xml += Bookmark(i);
    }
    xml += "  </bookmarks>\n  <list_items>\n";
    for (int i = 0; i < kListSlots; ++i) {
        const int y = kFirstListY + i * kListStep;
        xml += "    <litem" + Attr("x", kListX) + Attr("y", y) +
               Attr("imgx", kListX + kPictureCentre) + Attr("imgy", y + kPictureCentre) +
               Attr("textx", kListX + kTitleBoxX) + Attr("texty", y + kTitleCentreY) + " />\n";
    }
    xml += "  </list_items>\n  <preview" + Attr("x", kPreviewX) + Attr("y", kPreviewY) +
           Attr("imgx", kPreviewX + 16) + Attr("imgy", kPreviewY + 16) + Attr("imgw", 248) +
           Attr("imgh", 166) + Attr("textx", kPreviewX + 4) + Attr("texty", 290) +
           Attr("textw", 272) + Attr("texth", 100) + Attr("costx", kPreviewX + 4) +
           Attr("costy", 392) + Attr("costw", 272) + Attr("costh", 30) + " />\n";
    xml += "  <buttons>\n    <button" + Attr("x", 480) + Attr("y", 440) +
           " text=\"IDS_BUY\" />\n    <button" + Attr("x", 700) + Attr("y", 36) +
           " />\n  </buttons>\n</root>\n";
    return xml;
}

}  // namespace

bool MakeShopLayouts(OutputFolder& output, std::string& error) {
    if (!output.Write("properties/shop.xml", Layout(2 * kTabsPerEdge)) ||
        !output.Write("properties/gameshop.xml", Layout(5))) {
        error = output.Error();
        return false;
    }
    return true;
}

}  // namespace SampleData
