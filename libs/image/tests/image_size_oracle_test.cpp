// Picture sizes read from the headers agree with Pillow's over pictures it
// writes (baseline and progressive JPEG, with EXIF, ICC and comment segments,
// restart markers, grey and CMYK; PNG in every colour type, interlaced) and
// over the pictures inside the corpus workbooks. Formats the reader does not
// handle (GIF, BMP, TIFF, WebP) give no size rather than a wrong one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "image/image_decode.h"

namespace {

namespace fs = std::filesystem;

// Writes the pictures into the folder and prints one line per picture:
// its file name, then Pillow's format, width and height.
constexpr const char* kOracle = R"PY(
import io, os, sys, zipfile
from PIL import Image
out, corpus = sys.argv[1], sys.argv[2]
def photo(w, h, mode):
    im = Image.new('RGB', (w, h))
    im.putdata([((x * 7) % 256, (y * 5) % 256, (x + y) % 256) for y in range(h) for x in range(w)])
    return im.convert(mode)
sizes = [(1, 1), (3, 7), (17, 1), (641, 479), (2000, 3), (1, 1500)]
n = 0
def save(im, ext, **kw):
    global n
    n += 1
    im.save(os.path.join(out, 'gen%03d.%s' % (n, ext)), **kw)
exif = Image.Exif()
exif[0x010F] = 'maker'
exif[0x0110] = 'model ' * 40
for w, h in sizes:
    rgb = photo(w, h, 'RGB')
    save(rgb, 'jpg')
    save(rgb, 'jpg', progressive=True, quality=70)
    save(rgb, 'jpg', exif=exif.tobytes(), icc_profile=b'\0' * 5000, comment=b'a comment')
    save(rgb, 'jpg', progressive=True, subsampling=2, restart_marker_blocks=1)
    save(photo(w, h, 'L'), 'jpg', progressive=True)
    save(photo(w, h, 'CMYK'), 'jpg')
    for mode in ('1', 'L', 'LA', 'P', 'RGB', 'RGBA', 'I'):
        save(photo(w, h, mode), 'png')
    save(rgb, 'png', interlace=1)
    for ext in ('gif', 'bmp', 'tiff', 'webp'):
        try:
            save(rgb, ext)
        except Exception:
            pass
if os.path.isdir(corpus):
    for root, _, files in os.walk(corpus):
        for f in sorted(files):
            if not f.lower().endswith(('.xlsx', '.xlsm')):
                continue
            try:
                book = zipfile.ZipFile(os.path.join(root, f))
            except Exception:
                continue
            for name in book.namelist():
                if '/media/' not in name or name.endswith('/'):
                    continue
                n += 1
                with open(os.path.join(out, 'corpus%03d.%s' % (n, name.rsplit('.', 1)[-1])), 'wb') as o:
                    o.write(book.read(name))
for f in sorted(os.listdir(out)):
    try:
        with Image.open(os.path.join(out, f)) as im:
            print(f, im.format, im.size[0], im.size[1])
    except Exception:
        print(f, 'none', 0, 0)
)PY";

// Debian's interpreter, which the packages go with, before any other on the path.
std::string python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

std::vector<uint8_t> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ImageSizeOracle, HeaderSizesAgreeWithPillow) {
  if (std::system((python() + " -c 'import PIL' > /dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "Pillow is not installed";
  const fs::path dir = fs::temp_directory_path() / ("image_size_oracle_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir.parent_path() / (dir.filename().string() + ".py");
  std::ofstream(script) << kOracle;
  const fs::path listing = dir.parent_path() / (dir.filename().string() + ".txt");
  const std::string command = python() + " '" + script.string() + "' '" + dir.string() + "' '" VARNELL_CORPUS_DIR
                              "' > '" + listing.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  std::ifstream lines(listing);
  std::string name, format;
  uint32_t width = 0, height = 0;
  int pngs = 0, jpegs = 0;
  while (lines >> name >> format >> width >> height) {
    const std::vector<uint8_t> bytes = file_bytes(dir / name);
    const std::optional<image::ImageSize> size = image::image_dimensions(bytes);
    if (format == "PNG" || format == "JPEG" || format == "MPO") {
      ASSERT_TRUE(size) << name << " (" << format << ")";
      EXPECT_EQ(size->width, width) << name;
      EXPECT_EQ(size->height, height) << name;
      ++(format == "PNG" ? pngs : jpegs);
    } else {
      EXPECT_FALSE(size) << name << " (" << format << ") is not a format the reader handles";
    }
  }
  // Every generated picture was compared: 8 PNGs and 6 JPEGs per size.
  EXPECT_GE(pngs, 48);
  EXPECT_GE(jpegs, 36);
  fs::remove_all(dir);
  fs::remove(script);
  fs::remove(listing);
}

}  // namespace
