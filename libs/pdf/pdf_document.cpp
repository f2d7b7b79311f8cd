/*
 * Turns a finished set of pages into the bytes of one PDF file. Pages arrive with their drawing
 * operators already written, along with records of the fonts, glyphs and pictures they used.
 * pdf_finish merges those records, embeds each font and picture once for the whole document, then
 * writes the pages, the fixed objects and the cross-reference table. Objects are collected in an
 * ObjectList in any order and sorted by number just before output. Resource names and glyph codes
 * here must agree with those the drawing code has put in the page content.
 */
#include "pdf/pdf_document.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pdf/pdf_values.h"
#include "sysfonts/face_families.h"

namespace pdf {
namespace {

// Indexed like standard_faces_used, so the order is fixed: entry f is the font that page content
// calls /F(f + 1).
constexpr const char* kStandardBaseFonts[12] = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique"};

float page_dimension(float v, float fallback) {
  // Tested before the clamp, which would let NaN through and turn infinity into a bound instead of
  // the fallback.
  if (!std::isfinite(v)) return fallback;
  return std::clamp(v, 3.0f, 14400.0f);
}

std::string num(float v) { return pdf_number(v); }

// Returns an empty vector when zlib fails. compressBound gives the worst-case size, and compress2
// replaces it with the size really written, to which the buffer is then cut.
std::vector<uint8_t> zlib_compress(const std::vector<uint8_t>& in) {
  uLongf bound = compressBound(uLong(in.size()));
  std::vector<uint8_t> out(bound);
  if (compress2(out.data(), &bound, in.data(), uLong(in.size()), 6) != Z_OK) return {};
  out.resize(bound);
  return out;
}

struct ObjectList {
  std::vector<std::pair<uint32_t, std::string>> objects;
  // Numbers 1 to 3 are kept for the catalog, the page tree and the document information, which
  // pdf_finish adds last.
  uint32_t next = 4;
  void add(uint32_t number, std::string body) { objects.emplace_back(number, std::move(body)); }
};

// The caller's dictionary must already hold a /Length equal to `size`; the newline before
// endstream is not part of the data.
std::string stream_object(const std::string& dict_head, const uint8_t* data, size_t size) {
  std::string body = dict_head;
  body += "\nstream\n";
  body.append(reinterpret_cast<const char*>(data), size);
  body += "\nendstream";
  return body;
}

}  // namespace

// The reference points into doc.pages, so adding another page may invalidate it.
PdfPage& pdf_add_page(PdfDocument& doc, float width, float height) {
  PdfPage& page = doc.pages.emplace_back();
  page.fonts = doc.fonts;
  page.width = page_dimension(width, 612);
  page.height = page_dimension(height, 792);
  return page;
}

std::u32string pdf_missing_chars(const PdfDocument& doc) {
  std::u32string out;
  for (const PdfPage& page : doc.pages)
    for (char32_t c : page.missing_chars)
      if (out.find(c) == std::u32string::npos) out += c;
  return out;
}

std::string pdf_width_array(const TrueTypeFont& font, const GlyphChars& glyphs) {
  std::string out = "[";
  // Starts at -2 so that glyph 0 opens a group; with -1 it would look like the continuation of
  // one.
  int prev = -2;
  // Adjacent ids share a group. Glyphs 3, 4 and 7 with widths 500, 600 and 250 give "[3 [500 600]
  // 7 [250] ]".
  for (auto& [g, c] : glyphs) {
    if (int(g) != prev + 1) {
      if (prev >= 0) out += "] ";
      out += std::to_string(g) + " [";
    } else {
      out += ' ';
    }
    out += std::to_string(g < font.advances.size() ? font.advances[g] : 0);
    prev = g;
  }
  if (prev >= 0) out += "] ";
  out += "]";
  return out;
}

// A 64-bit FNV-1a hash over both bytes of each id, so the same glyphs in the same order give the
// same tag. The characters they stand for play no part.
std::string pdf_subset_tag(const GlyphChars& glyphs) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (auto& [g, c] : glyphs) {
    for (uint8_t byte : {uint8_t(g >> 8), uint8_t(g & 0xFF)}) {
      hash ^= byte;
      hash *= 0x100000001b3ull;
    }
  }
  std::string tag(6, 'A');
  for (int i = 0; i < 6; ++i) tag[size_t(i)] = char('A' + (hash >> (5 * i)) % 26);
  return tag;
}

std::string pdf_finish(PdfDocument&& doc) {
  // A document without pages gets one blank Letter page, so the page tree is not empty.
  if (doc.pages.empty()) pdf_add_page(doc, 612, 792);
  ObjectList objs;
  std::string font_resources;

  std::array<bool, 12> standard{};
  for (const PdfPage& p : doc.pages)
    for (size_t f = 0; f < 12; ++f) standard[f] = standard[f] || p.standard_faces_used[f];
  for (size_t f = 0; f < 12; ++f) {
    if (!standard[f]) continue;
    uint32_t n = objs.next++;
    font_resources += "/F" + std::to_string(f + 1) + " " + std::to_string(n) + " 0 R ";
    objs.add(n, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + kStandardBaseFonts[f] +
                    " /Encoding /WinAnsiEncoding >>");
  }

  // Glyphs are gathered over all pages first, so that a font used on several of them is embedded
  // once, with one subset.
  std::vector<GlyphChars> merged;
  for (const PdfPage& p : doc.pages) {
    if (merged.size() < p.glyphs_used.size()) merged.resize(p.glyphs_used.size());
    for (size_t s = 0; s < p.glyphs_used.size(); ++s)
      for (auto& [g, c] : p.glyphs_used[s]) merged[s].emplace(g, c);
  }
  for (size_t slot = 0; slot < merged.size(); ++slot) {
    // Slots are skipped before any number is taken. The cross-reference table lists objects by
    // position, so a number taken but never added would shift every later entry.
    if (merged[slot].empty() || !doc.fonts) continue;
    auto font = slot_font(*doc.fonts, int(slot));
    if (!font) continue;
    const auto& glyphs = merged[slot];
    // Five objects in a row: the Type0 font, its descendant font, the descriptor, the font program
    // and the ToUnicode map.
    uint32_t n = objs.next;
    objs.next += 5;
    std::string base = pdf_subset_tag(glyphs) + "+" + font->postscript_name;
    font_resources += "/E" + std::to_string(slot + 1) + " " + std::to_string(n) + " 0 R ";
    // With Identity-H, the four hex digits pdf_text writes per glyph are used directly as the
    // glyph's CID, with no encoding table between.
    objs.add(n, "<< /Type /Font /Subtype /Type0 /BaseFont /" + base +
                    " /Encoding /Identity-H /DescendantFonts [" + std::to_string(n + 1) +
                    " 0 R] /ToUnicode " + std::to_string(n + 4) + " 0 R >>");
    int default_width = font->advances.empty() ? 0 : font->advances[0];
    objs.add(
        n + 1,
        std::string("<< /Type /Font /Subtype ") + (font->cff ? "/CIDFontType0" : "/CIDFontType2") +
            " /BaseFont /" + base +
            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
            std::to_string(n + 2) + " 0 R /DW " + std::to_string(default_width) + " /W " +
            pdf_width_array(*font, glyphs) + (font->cff ? " >>" : " /CIDToGIDMap /Identity >>"));
    std::vector<uint16_t> ids;
    ids.reserve(glyphs.size());
    for (auto& [g, c] : glyphs) ids.push_back(g);
    auto subset = subset_truetype(*font, ids);
    // Fixed slots come four to a family, so slot 5 belongs to family 1. Later slots have no entry
    // in that table, and the bound keeps them from indexing it.
    const bool serif = slot < size_t(kFaceCount) &&
                       sysfonts::face_families()[slot / 4].font_class == sysfonts::FontClass::Serif;
    // The descriptor's flag bits: 1 fixed pitch, 2 serif, 32 nonsymbolic, 64 italic. A
    // proportional serif italic gets 32 + 2 + 64 = 98.
    int flags = 32 + (font->fixed_pitch ? 1 : 0) + (serif ? 2 : 0) + (font->italic_angle != 0 ? 64 : 0);
    std::string descriptor = "<< /Type /FontDescriptor /FontName /" + base + " /Flags " +
                             std::to_string(flags) + " /FontBBox [" + std::to_string(font->bbox[0]) + " " +
                             std::to_string(font->bbox[1]) + " " + std::to_string(font->bbox[2]) + " " +
                             std::to_string(font->bbox[3]) + "] /ItalicAngle " + num(font->italic_angle) +
                             " /Ascent " + std::to_string(font->ascent) + " /Descent " +
                             std::to_string(font->descent) + " /CapHeight " +
                             std::to_string(font->cap_height) + " /StemV " + (slot % 2 ? "140" : "80");
    if (subset) descriptor += (font->cff ? " /FontFile3 " : " /FontFile2 ") + std::to_string(n + 3) + " 0 R";
    descriptor += " >>";
    objs.add(n + 2, std::move(descriptor));
    // Without a subset the descriptor names no font file, yet object n + 3 is still written, with
    // empty data, to keep the numbering unbroken.
    std::vector<uint8_t> raw = subset ? std::move(*subset) : std::vector<uint8_t>{};
    std::vector<uint8_t> packed = zlib_compress(raw);
    // /Length1 is the TrueType program's size before compression, while /Length counts the packed
    // bytes.
    const std::string program_kind =
        font->cff ? std::string(" /Subtype /CIDFontType0C") : " /Length1 " + std::to_string(raw.size());
    objs.add(n + 3, stream_object("<< /Length " + std::to_string(packed.size()) + program_kind +
                                      " /Filter /FlateDecode >>",
                                  packed.data(), packed.size()));
    std::string cmap = tounicode_cmap(glyphs);
    objs.add(n + 4, stream_object("<< /Length " + std::to_string(cmap.size()) + " >>",
                                  reinterpret_cast<const uint8_t*>(cmap.data()), cmap.size()));
  }

  // Keyed by address: a shared picture is written once, but equal pixels held in two separate
  // objects are written twice. The pages keep the pictures alive, so the addresses stay valid.
  std::map<const PdfImageData*, uint32_t> written_images;
  std::string kids;
  for (PdfPage& page : doc.pages) {
    // Closes the states still saved, as a page's q and Q operators must balance: a save_depth of 2
    // adds two Q lines.
    for (uint32_t i = 0; i < page.save_depth; ++i) page.content += "Q\n";
    std::string image_resources;
    for (size_t k = 0; k < page.images.size(); ++k) {
      const PdfImageData& img = *page.images[k];
      uint32_t m;
      if (auto it = written_images.find(&img); it != written_images.end()) {
        m = it->second;
      } else {
        // The picture takes its number before its mask does, but the mask is added first; the
        // later sort puts them in order.
        m = objs.next++;
        written_images.emplace(&img, m);
        std::string smask;
        if (img.alpha) {
          uint32_t mask = objs.next++;
          auto enc = run_length_encode(*img.alpha);
          objs.add(mask,
                   stream_object("<< /Type /XObject /Subtype /Image /Width " + std::to_string(img.width) +
                                     " /Height " + std::to_string(img.height) +
                                     " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /RunLengthDecode "
                                     "/Length " +
                                     std::to_string(enc.size()) + " >>",
                                 enc.data(), enc.size()));
          smask = " /SMask " + std::to_string(mask) + " 0 R";
        }
        auto enc = run_length_encode(img.rgb);
        objs.add(m,
                 stream_object("<< /Type /XObject /Subtype /Image /Width " + std::to_string(img.width) +
                                   " /Height " + std::to_string(img.height) +
                                   " /ColorSpace /DeviceRGB /BitsPerComponent 8" + smask +
                                   " /Filter /RunLengthDecode /Length " + std::to_string(enc.size()) + " >>",
                               enc.data(), enc.size()));
      }
      // Names follow the position in page.images, as pdf_place_image numbers them. A picture
      // placed twice on a page has two names for one object.
      image_resources += "/Im" + std::to_string(k + 1) + " " + std::to_string(m) + " 0 R ";
    }
    uint32_t c = objs.next++;
    uint32_t p = objs.next++;
    std::string content_obj = "<< /Length " + std::to_string(page.content.size()) + " >>\nstream\n";
    content_obj += page.content;
    content_obj += "endstream";
    // Swapping with an empty string releases the memory, which clear() need not do; the content
    // now lives in the object.
    std::string().swap(page.content);
    objs.add(c, std::move(content_obj));
    std::string page_obj =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(page.width) + " " + num(page.height) +
        "] /Resources << /ProcSet [/PDF /Text /ImageB /ImageC] /Font << " + font_resources + ">>";
    if (!page.images.empty()) page_obj += " /XObject << " + image_resources + ">>";
    page_obj += " >> /Contents " + std::to_string(c) + " 0 R >>";
    objs.add(p, std::move(page_obj));
    if (!kids.empty()) kids += ' ';
    kids += std::to_string(p) + " 0 R";
  }

  objs.add(1, "<< /Type /Catalog /Pages 2 0 R >>");
  objs.add(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(doc.pages.size()) + " >>");
  std::string info = "<< /Producer " + pdf_text_string("Varnell PDF") + " /Creator " +
                     pdf_text_string(doc.creator.empty() ? "Varnell" : doc.creator);
  if (!doc.title.empty()) info += " /Title " + pdf_text_string(doc.title);
  if (!doc.author.empty()) info += " /Author " + pdf_text_string(doc.author);
  info += " >>";
  objs.add(3, std::move(info));

  // Needed because the table gives no object numbers: the entry at position i must be object i.
  std::stable_sort(objs.objects.begin(), objs.objects.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Only an estimate for reserve; too low a value costs a reallocation, not a wrong file.
  size_t total = 64;
  for (auto& [n, body] : objs.objects) total += body.size() + 40;
  std::string out;
  out.reserve(total + 20 * objs.objects.size() + 128);
  // The four bytes above 127 in the second line mark the file as binary for tools that would
  // otherwise treat it as text.
  out += "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  offsets.reserve(objs.objects.size());
  for (auto& [n, body] : objs.objects) {
    // Taken before the object's number is appended, since an entry must point at that number's
    // first digit. The header is 15 bytes long, so object 1 starts at offset 15.
    offsets.push_back(out.size());
    out += std::to_string(n);
    out += " 0 obj\n";
    out += body;
    out += "\nendobj\n";
    // Frees each body once copied, so that the whole document is not held twice.
    std::string().swap(body);
  }
  const size_t xref = out.size();
  // One more than the objects, for entry 0, the head of the free list.
  const size_t size = objs.objects.size() + 1;
  out += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char buf[24];
    // Each entry must be exactly 20 bytes, including the space before the newline, because readers
    // find entries by multiplying. Offset 15 becomes "0000000015 00000 n ".
    std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
    out += buf;
  }
  out += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace pdf
