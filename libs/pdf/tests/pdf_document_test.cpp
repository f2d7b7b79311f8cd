// Whole documents: object numbering, the cross-reference table, fonts,
// images and the information dictionary.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "pdf/pdf_draw.h"
#include "pdf/testing/test_font_registries.h"

namespace {

// Moves the caller's document into pdf_finish, so a test must set fields and draw before this call
// and look only at the returned bytes afterwards.
std::string finish(pdf::PdfDocument& doc) { return pdf::pdf_finish(std::move(doc)); }

// Every xref offset points at "N 0 obj" and /Size counts the objects plus one.
void expect_consistent_xref(const std::string& bytes) {
  // The leading newline in the pattern keeps the search from matching inside "startxref"; adding
  // one then lands on the "x" of "xref".
  size_t xref = bytes.rfind("\nxref\n") + 1;
  size_t startxref = bytes.rfind("startxref\n");
  // ASSERT_EQ leaves this helper only, so the calling test carries on after a failure here.
  ASSERT_EQ(std::stoul(bytes.substr(startxref + 10)), xref);
  // Seven bytes skip "xref\n0 ", which leaves the entry count at the front.
  size_t count = std::stoul(bytes.substr(xref + 7));
  // A table entry is exactly 20 bytes. Skipping the free entry of object 0 puts entries at object
  // 1, so object n starts 20 * (n - 1) bytes further on and opens with a ten-digit offset.
  size_t entries = bytes.find("0000000000 65535 f \n", xref) + 20;
  for (size_t n = 1; n < count; ++n) {
    size_t off = std::stoul(bytes.substr(entries + 20 * (n - 1), 10));
    // The 6 is the length of " 0 obj": for n = 12, eight bytes are compared with "12 0 obj".
    EXPECT_EQ(bytes.compare(off, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0) << n;
  }
  // The trailing space stops "/Size 6" from matching "/Size 60".
  EXPECT_NE(bytes.find("/Size " + std::to_string(count) + " "), std::string::npos);
}

TEST(PdfDocument, EmptyDocumentGetsOneLetterPage) {
  pdf::PdfDocument doc(pdf::test_fonts::standard_faces_only());
  std::string bytes = finish(doc);
  EXPECT_EQ(bytes.substr(0, 15), "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
  // With no fonts or images, the page's content stream takes number 4, right after the information
  // dictionary, and is written even though it is empty.
  EXPECT_NE(bytes.find("4 0 obj\n<< /Length 0 >>\nstream\nendstream\nendobj\n"), std::string::npos);
  EXPECT_NE(bytes.find("/MediaBox [0 0 612 792]"), std::string::npos);
  EXPECT_NE(bytes.find("3 0 obj\n<< /Producer (Varnell PDF) /Creator (Varnell) >>"), std::string::npos);
  expect_consistent_xref(bytes);
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
}

TEST(PdfDocument, PageSizesAreClamped) {
  pdf::PdfDocument doc(pdf::test_fonts::standard_faces_only());
  // Rows hold the width and height asked for, then those expected. NaN falls back to Letter, 1
  // rises to 3, 20000 drops to 14400, and sizes in range must come back exactly, as the comparison
  // has no tolerance.
  const std::tuple<float, float, float, float> cases[] = {
      {NAN, NAN, 612, 792}, {1, 1, 3, 3}, {20000, 20000, 14400, 14400}, {595.3f, 841.9f, 595.3f, 841.9f}};
  for (auto [w, h, ew, eh] : cases) {
    auto& page = pdf::pdf_add_page(doc, w, h);
    EXPECT_EQ(page.width, ew);
    EXPECT_EQ(page.height, eh);
  }
}

TEST(PdfDocument, StandardFontsSharedByEveryPage) {
  pdf::PdfDocument doc(pdf::test_fonts::standard_faces_only());
  // The fourth number is the face index: 1 selects Helvetica-Bold, which the page resources name
  // /F2.
  for (int i = 0; i < 2; ++i)
    pdf::pdf_text(pdf::pdf_add_page(doc, 612, 792), 1, 1, 10, 1, 0, std::string_view("x"));
  std::string bytes = finish(doc);
  EXPECT_NE(
      bytes.find(
          "4 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"),
      std::string::npos);
  std::regex fonts("/Font << /F2 4 0 R >>");
  // Counts one match per page. Both refer to object 4, and the closing ">>" in the pattern shows
  // that no unused face is listed.
  EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), fonts), std::sregex_iterator()),
            2);
  // The font holds number 4 and the pages 6 and 8, so a page's own number comes after that of its
  // content stream.
  EXPECT_NE(bytes.find("/Kids [6 0 R 8 0 R] /Count 2"), std::string::npos);
  expect_consistent_xref(bytes);
}

TEST(PdfDocument, UnrestoredSavesAreClosed) {
  pdf::PdfDocument doc(pdf::test_fonts::standard_faces_only());
  auto& page = pdf::pdf_add_page(doc, 612, 792);
  for (int i = 0; i < 3; ++i) pdf::pdf_save_state(page);
  std::string bytes = finish(doc);
  // Three "q\n" and three "Q\n" make the 12 bytes of /Length; the closing operators are added
  // before the length is written.
  EXPECT_NE(bytes.find("<< /Length 12 >>\nstream\nq\nq\nq\nQ\nQ\nQ\nendstream"), std::string::npos);
}

TEST(PdfDocument, ImagesWithAndWithoutMaskAndSharedOnce) {
  pdf::PdfDocument doc(pdf::test_fonts::standard_faces_only());
  // Two pixels, the second with alpha 128, so the 2 by 1 image needs a soft mask.
  std::vector<uint8_t> rgba = {1, 2, 3, 255, 4, 5, 6, 128};
  auto& p1 = pdf::pdf_add_page(doc, 612, 792);
  pdf::pdf_place_image(p1, 0, 0, 10, 10, pdf::pdf_image_from_rgba(rgba, 2, 1));
  auto shared = pdf::pdf_image_from_rgba(rgba, 1, 1);  // the opaque first pixel
  pdf::pdf_place_image(p1, 0, 0, 10, 10, shared);
  auto& p2 = pdf::pdf_add_page(doc, 612, 792);
  pdf::pdf_place_image(p2, 0, 0, 10, 10, shared);
  std::string bytes = finish(doc);
  // /Length 8 is one length byte, six literal colour bytes and the end marker. The mask takes the
  // number right after its image.
  EXPECT_NE(bytes.find("4 0 obj\n<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                       "/BitsPerComponent 8 /SMask 5 0 R /Filter /RunLengthDecode /Length 8 >>"),
            std::string::npos);
  EXPECT_NE(
      bytes.find("5 0 obj\n<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray"),
      std::string::npos);
  // /Filter directly after /BitsPerComponent shows that an opaque image gets no /SMask.
  EXPECT_NE(bytes.find("6 0 obj\n<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB "
                       "/BitsPerComponent 8 /Filter"),
            std::string::npos);
  // Image names count from 1 on each page, so object 6 is /Im2 here and /Im1 on the second page.
  EXPECT_NE(bytes.find("/XObject << /Im1 4 0 R /Im2 6 0 R >>"), std::string::npos);
  EXPECT_NE(bytes.find("/XObject << /Im1 6 0 R >>"), std::string::npos);  // not embedded again
  EXPECT_EQ(bytes.find("/Width 1 /Height 1", bytes.find("/Width 1 /Height 1") + 1), std::string::npos);
  expect_consistent_xref(bytes);
}

TEST(PdfDocument, InformationDictionary) {
  pdf::PdfDocument doc(pdf::test_fonts::standard_faces_only());
  // The accented letters are UTF-8 here and force the UTF-16 hex form with its FEFF mark, while
  // the plain ASCII creator stays a literal string.
  doc.title = "R\xc3\xa9sum\xc3\xa9";
  doc.creator = "Tool";
  std::string bytes = finish(doc);
  EXPECT_NE(bytes.find("<< /Producer (Varnell PDF) /Creator (Tool) /Title <FEFF005200E900730075006D00E9> >>"),
            std::string::npos);
  // A field left unset drops its key instead of writing an empty string.
  EXPECT_EQ(bytes.find("/Author"), std::string::npos);
}

}  // namespace
