// Pictures over the cells and in one cell, and what kind of picture bytes hold.

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/objects/picture_format.h"
#include "engine_test_support.h"
#include "model/base64.h"
#include "model/drawing.h"
#include "model/picture_bytes.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::run_ok;

using Bytes = std::vector<uint8_t>;

// Builds picture bytes in memory and feeds them to the type sniffing and to `insert.picture`,
// either directly or as base64. Three kinds of input are used: complete PNGs from libpng, PNG
// headers with no image data, and short byte runs that only carry a signature. Floating pictures
// need just a header, or not even that, because unknown bytes are kept with a default size.
// Pictures placed in a cell must also pass type, size and decoding checks, so the header-only PNGs
// serve there to reach each refusal.
Bytes solid_png(uint32_t w, uint32_t h) {
  // Four bytes per pixel; widening to `size_t` first keeps the product from wrapping at 32 bits.
  std::vector<uint8_t> pixels(size_t(w) * h * 4, 200);
  png_image image{};
  // libpng's simplified API refuses an image whose version is not set, and the other fields must
  // start at zero.
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only works out the size needed, which the second call then uses for
  // the real write.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  // The second call sets `size` to the bytes actually written, so any spare tail is cut off.
  out.resize(size);
  return out;
}

// A PNG signature and IHDR announcing a size, with nothing after it.
Bytes png_header(uint32_t w, uint32_t h) {
  // The length 13 covers what follows the IHDR name: two 4-byte sides and five single bytes.
  Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG numbers are stored high byte first, so 1000 is pushed as 0, 0, 3, 232.
  for (uint32_t v : {w, h})
    for (int shift : {24, 16, 8, 0}) b.push_back(uint8_t(v >> shift));
  // Eight bits per channel, RGBA, then three zero settings. The last four zeros fill the
  // checksum's place without being computed.
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string b64(const Bytes& bytes) { return model::base64_encode_bytes(bytes); }

// `at` throws on a missing index, so a picture that was not inserted fails the test instead of
// reading past the list.
const model::Image& image_at(const Engine& engine, size_t i) {
  return engine.documents[0].workbook->sheets[0]->images.at(i);
}

TEST(PictureFormat, SniffsKnownPicturesOnly) {
  // The EMF signature sits at offset 40, so 44 bytes is the shortest buffer that holds it.
  Bytes emf(44, 0);
  emf[0] = 1;
  emf[40] = ' ', emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
  struct Case {
    Bytes bytes;
    const char* mime;
  };
  // An empty `mime` means nothing is recognised. Strings with a zero byte inside are given an
  // explicit length, since they would otherwise end at that byte. An svg element counts as the
  // root after an XML declaration and a comment, but not inside html.
  const Case cases[] = {
      {solid_png(2, 2), "image/png"},
      {Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}, "image/jpeg"},
      {bytes_of("GIF89a...."), "image/gif"},
      {bytes_of("BM" + std::string(30, '\0')), "image/bmp"},
      {bytes_of(std::string("II*\0abcd", 8)), "image/tiff"},
      {bytes_of(std::string("MM\0*abcd", 8)), "image/tiff"},
      {bytes_of(std::string("RIFF\x10\0\0\0WEBPVP8 ", 16)), "image/webp"},
      {emf, "image/x-emf"},
      {Bytes{0xD7, 0xCD, 0xC6, 0x9A, 0, 0}, "image/x-wmf"},
      {bytes_of("<?xml version=\"1.0\"?>\n<!-- c -->\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>"),
       "image/svg+xml"},
      {bytes_of("<html><svg/></html>"), ""},
      {bytes_of("hello world"), ""},
      {Bytes{0xFF, 0xD8}, ""},
      {Bytes{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(model::sniff_picture_mime(c.bytes).value_or("")), c.mime)
        << std::string(c.bytes.begin(), c.bytes.end());
  }
}

TEST(PictureFormat, PlainMediaTypes) {
  // Accepted types have one slash with plain text on both sides. Parameters, quotes, spaces, angle
  // brackets, a second slash and line breaks are each refused below.
  for (const char* ok : {"image/x-icon", "application/octet-stream", "image/svg+xml", "a/b"})
    EXPECT_TRUE(is_plain_media_type(ok)) << ok;
  for (const char* bad : {"", "image", "/png", "image/", "image/png; charset=x", "image/png\"", "ima ge/png",
                          "image/<png>", "a/b/c", "image/png\r\nX: y"})
    EXPECT_FALSE(is_plain_media_type(bad)) << bad;
}

TEST(InsertPicture, WithoutSourceOpensTheDialog) {
  struct Case {
    json params;
    const char* placement;
  };
  const Case cases[] = {{json::object(), "overCells"}, {{{"placement", "cell"}}, "cell"}};
  for (const Case& c : cases) {
    Engine engine = engine_with_blank();
    // The command succeeds with a null result; the request to the user interface is the queued
    // effect checked next.
    EXPECT_EQ(run_ok(engine, "insert.picture", c.params), json());
    ASSERT_EQ(engine.ui_effects.size(), 1u);
    EXPECT_EQ(engine.ui_effects[0].kind, UiEffect::Kind::OpenDialog);
    EXPECT_EQ(engine.ui_effects[0].dialog, "insertPicture");
    EXPECT_EQ(engine.ui_effects[0].params, json({{"placement", c.placement}}));
  }
  Engine engine = engine_with_blank();
  testing_support::expect_type_refused(engine, "insert.picture", {{"placement", 5}}, "placement");
  // A mistyped `placement` is refused before a dialog is queued.
  EXPECT_TRUE(engine.ui_effects.empty());
}

TEST(InsertPicture, FloatingSizesMimeAndErrors) {
  Engine engine = engine_with_blank();
  struct Case {
    json params;
    float width, height;
    const char* mime;
  };
  // Large pictures shrink to 640 wide: 1000 by 500 is scaled by 0.64 to 640 by 320. A given width
  // replaces only that side, so 100 leaves the height at 320. Sides are held between 1 and 10000,
  // which turns -5 into 1 and 1e39, too large for a float, into 10000. The unknown bytes and the
  // short GIF get 320 by 240.
  const Case cases[] = {
      {{{"base64", b64(png_header(1000, 500))}}, 640, 320, "image/png"},
      {{{"base64", b64(png_header(300, 200))}}, 300, 200, "image/png"},
      {{{"base64", b64(png_header(1000, 500))}, {"width", 100}}, 100, 320, "image/png"},
      // A header that lies about its size still gives a size an object may have.
      {{{"base64", b64(png_header(1, 100000))}}, 1, 10000, "image/png"},
      {{{"base64", b64(png_header(100, 100))}, {"width", -5}, {"height", 1e39}}, 1, 10000, "image/png"},
      // Not a picture: kept, with the caller's plain type or an honest one.
      {{{"base64", b64(bytes_of("no picture"))}}, 320, 240, "application/octet-stream"},
      {{{"base64", b64(bytes_of("no picture"))}, {"mime", "image/x-icon"}}, 320, 240, "image/x-icon"},
      {{{"base64", b64(bytes_of("no picture"))}, {"mime", "text/html\r\nX"}},
       320,
       240,
       "application/octet-stream"},
      // A known picture is labelled by what it is, whatever the caller says.
      {{{"base64", b64(bytes_of("GIF89a......"))}, {"mime", "image/png"}}, 320, 240, "image/gif"},
  };
  // All cases insert into one engine, so `i` follows the order of the sheet's image list.
  size_t i = 0;
  for (const Case& c : cases) {
    const json r = run_ok(engine, "insert.picture", c.params);
    ASSERT_TRUE(r.contains("image")) << c.params;
    const model::Image& img = image_at(engine, i++);
    EXPECT_EQ(r["image"], img.id);
    EXPECT_EQ(img.anchor.width, c.width) << c.params;
    EXPECT_EQ(img.anchor.height, c.height) << c.params;
    EXPECT_EQ(img.mime, c.mime) << c.params;
    EXPECT_EQ(img.anchor.mode, model::AnchorMode::MoveOnly);
  }

  const std::string prefix = "invalid parameters for `insert.picture`: ";
  struct Refusal {
    json params;
    std::string error;
  };
  // An empty `error` means only the failure is checked, not its wording. "Cell" is refused because
  // placement names are case-sensitive.
  const Refusal refusals[] = {
      {{{"placement", "Cell"}, {"base64", "AAAA"}}, prefix + "placement must be cell or overCells"},
      {{{"base64", "***"}}, prefix + "invalid base64"},
      {{{"path", "/nonexistent/x.png"}}, ""},
      {{{"base64", b64(png_header(3, 3))}, {"at", "Nope!A1"}}, ""},
  };
  for (const Refusal& r : refusals) {
    const CommandResult result = engine_execute(engine, "insert.picture", r.params);
    EXPECT_FALSE(result.ok()) << r.params;
    if (!r.error.empty()) {
      EXPECT_EQ(error_text(result), r.error);
    }
  }
  // The count still equals the nine successful inserts, so no refusal left an image behind.
  EXPECT_EQ(engine.documents[0].workbook->sheets[0]->images.size(), i);
}

TEST(InsertPicture, Base64WinsOverPathAndAltIsKept) {
  Engine engine = engine_with_blank();
  // The path does not exist, so success shows it is not needed once `base64` is given.
  run_ok(engine, "insert.picture",
         {{"base64", b64(png_header(10, 10))}, {"path", "/nonexistent"}, {"alt", "logo"}, {"at", "C2"}});
  EXPECT_EQ(image_at(engine, 0).alt, "logo");
  // Rows and columns count from zero, row first, so C2 is {1, 2}.
  EXPECT_EQ(image_at(engine, 0).anchor.cell, (core::CellRef{1, 2}));
}

// A picture copied out of a web page or a data URL arrives with its prefix.
TEST(InsertPicture, ADataUrlPrefixIsSkippedInBothPlacements) {
  Engine engine = engine_with_blank();
  const std::string url = "data:image/png;base64," + b64(solid_png(4, 3));
  run_ok(engine, "insert.picture", {{"base64", url}});
  // The stored data is the decoded picture itself, with no trace of the prefix.
  EXPECT_EQ(image_at(engine, 0).data, solid_png(4, 3));
  EXPECT_EQ(image_at(engine, 0).mime, "image/png");
  EXPECT_EQ(run_ok(engine, "insert.picture", {{"placement", "cell"}, {"base64", url}, {"at", "B2"}}),
            json({{"cell", "B2"}, {"placement", "cell"}}));
  // Without the comma there is no point where the data starts, so the text is refused as base64.
  EXPECT_EQ(error_text(engine_execute(engine, "insert.picture", {{"base64", "data:image/png;base64"}})),
            "invalid parameters for `insert.picture`: invalid base64");
}

TEST(InsertPicture, CellPlacementChecks) {
  const std::string prefix = "invalid parameters for `insert.picture`: ";
  const std::string limit =
      prefix + "cell pictures are limited to 8192 pixels per side and 16 million pixels";
  // Half the file still holds the header, so the size checks pass and only decoding fails.
  Bytes truncated = solid_png(20, 20);
  truncated.resize(truncated.size() / 2);
  struct Case {
    Bytes bytes;
    std::string error;
  };
  // 4001 by 4000 is 16,004,000 pixels, just over the limit, while 4000 by 4000 is exactly 16
  // million and passes on to decoding. A zero side gets the same message as an oversized one. The
  // last case is one byte over 16 MiB and holds only zeros, so its message shows that length is
  // checked before type.
  const Case cases[] = {
      {bytes_of("plain text"), prefix + "choose a valid PNG or JPEG picture"},
      {bytes_of("GIF89a......"), prefix + "cell pictures support PNG and JPEG"},
      {Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, prefix + "invalid image dimensions"},
      {png_header(4001, 4000), limit},
      {png_header(100000, 100000), limit},
      {png_header(0, 5), limit},
      // Passes the size checks, then cannot be decoded.
      {png_header(4000, 4000), prefix + "picture cannot be decoded within the 64 MiB limit"},
      {truncated, prefix + "picture cannot be decoded within the 64 MiB limit"},
      {Bytes(size_t(16 << 20) + 1, 0), prefix + "cell pictures must be at most 16 MiB"},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_blank();
    EXPECT_EQ(error_text(engine_execute(engine, "insert.picture",
                                        {{"placement", "cell"}, {"base64", b64(c.bytes)}})),
              c.error);
    // A refused picture adds no undo step.
    EXPECT_EQ(engine.documents[0].undo.size(), 0u);
  }
}

TEST(InsertPicture, CellPlacementLandsInTheMergeCorner) {
  Engine engine = engine_with_blank();
  run_ok(engine, "home.mergeCenter", {{"range", "B2:D4"}});
  const json r =
      run_ok(engine, "insert.picture",
             {{"placement", "cell"}, {"base64", b64(solid_png(4, 3))}, {"at", "C3"}, {"alt", "dot"}});
  // C3 lies inside the merged B2:D4, so the picture goes to the corner B2 and the reply names that
  // cell, not the one asked for.
  EXPECT_EQ(r, json({{"cell", "B2"}, {"placement", "cell"}}));
  const model::Sheet& sheet = *engine.documents[0].workbook->sheets[0];
  // A cell holding a picture has an error as its value, so code that reads only values sees an
  // error there.
  EXPECT_TRUE(model::cell_value(sheet, 1, 1).is_error());
  // Cell placement takes a bare address; a sheet prefix is refused even when it names a sheet.
  EXPECT_EQ(error_text(engine_execute(
                engine, "insert.picture",
                {{"placement", "cell"}, {"base64", b64(solid_png(4, 3))}, {"at", "Sheet1!A1"}})),
            "invalid parameters for `insert.picture`: invalid cell address");
}

}  // namespace
}  // namespace engine
