// The built-in translation tables: which keys each language holds (checked
// against the list of every key, kept once in tests/data), their order and
// uniqueness, placeholders, a few fixed rows, and lookups through `tr` that
// allocate nothing whatever bytes they are given.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "translation_key_list.h"
#include "ui/l10n/lookup.h"
#include "ui/theme/language.h"

namespace {
// Counts the allocations of the thread that asked for counting.
thread_local bool g_count_allocations = false;
// Being per thread, the count is not disturbed by other threads. It rises only while the flag
// above is set, and the test that uses it resets it first.
thread_local size_t g_allocations = 0;
}  // namespace

// Every form is replaced, so that whatever form allocates, the matching
// delete frees it (stable_sort's buffer, for one, comes from the nothrow
// form, and the whole test program shares these).
void* operator new(size_t size) {
  if (g_count_allocations) ++g_allocations;
  // malloc may return null for zero bytes, but new must return a real pointer, so an empty request
  // asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  if (g_count_allocations) ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  if (g_count_allocations) ++g_allocations;
  // This form reports failure by returning null, so malloc's result goes back as it is.
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  if (g_count_allocations) ++g_allocations;
  return std::malloc(size ? size : 1);
}
// All the forms above take their memory from malloc, so each delete can hand it to free, which
// accepts null. The sized forms have no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace ui {
namespace translation_tables_test {
namespace {

using desktop::Language;

// The order matters: FixedRows finds the language of a text by its position here. English is left
// out because its table is empty.
constexpr Language kTranslated[] = {Language::es, Language::zh, Language::ja, Language::ko, Language::ru,
                                    Language::pt, Language::de, Language::cs, Language::fr, Language::sr};

// The groups each language holds.
std::vector<std::string> groups_of(Language l) {
  // The groups do not overlap, so their sizes add up to a table's size. Spanish has 407 + 2 + 1 +
  // 3 + 27 + 4 + 1 = 445 keys, the number the test below expects. A key that moves to another
  // group changes these sums.
  std::vector<std::string> g = {"all"};
  if (l != Language::ja) g.push_back("no_ja");
  if (l != Language::ja && l != Language::de && l != Language::fr) g.push_back("no_ja_de_fr");
  if (l == Language::pt || l == Language::cs) g.push_back("pt_cs");
  if (l == Language::es || l == Language::pt) g.push_back("es_pt");
  if (l == Language::es) g.push_back("es");
  if (l == Language::pt) g.push_back("pt");
  if (l == Language::pt || l == Language::es || l == Language::de) g.push_back("pt_es_de");
  if (l == Language::pt || l == Language::cs || l == Language::es || l == Language::de)
    g.push_back("pt_cs_es_de");
  return g;
}

// Collects each "{...}" with its braces, so "Page {page} of {pages}" gives "{page}" and "{pages}".
// A multiset keeps repeats, so a translation that uses a placeholder twice differs from its key,
// while a changed order does not matter. An opening brace with no closing one ends the search.
std::multiset<std::string> placeholders(std::string_view text) {
  std::multiset<std::string> out;
  for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    const size_t close = text.find('}', open);
    if (close == std::string_view::npos) break;
    out.emplace(text.substr(open, close - open + 1));
  }
  return out;
}

bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
    // byte in lead position matches no case and gives 0.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A character cut off by the end of the text is refused here, before the loop below would read
    // past it.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

TEST(TranslationTables, KeyGroupsAsListed) {
  const auto groups = testing::translation_key_groups();
  const std::map<std::string, size_t> sizes = {{"all", 407}, {"no_ja", 2},   {"no_ja_de_fr", 1}, {"pt_cs", 119},
                                               {"es_pt", 3},   {"es", 27},     {"pt", 418},
                                               {"pt_es_de", 4}, {"pt_cs_es_de", 1}};
  // Has to stop the test: a missing file gives an empty map, and a group with an unknown name
  // would make sizes.at throw below.
  ASSERT_EQ(groups.size(), sizes.size()) << "the key list is missing or has other groups";
  std::set<std::string> all;
  for (const auto& [name, keys] : groups) {
    EXPECT_EQ(keys.size(), sizes.at(name)) << name;
    all.insert(keys.begin(), keys.end());
  }
  // The group sizes add up to 982 as well, so a union of that size means no key is repeated,
  // within a group or across two.
  EXPECT_EQ(all.size(), 982u) << "no key is in two groups";
}

TEST(TranslationTables, EachLanguageHoldsExactlyItsGroups) {
  const auto groups = testing::translation_key_groups();
  const std::map<Language, size_t> sizes = {{Language::es, 445}, {Language::zh, 410}, {Language::ja, 407},
                                            {Language::ko, 410}, {Language::ru, 410}, {Language::pt, 955},
                                            {Language::de, 414}, {Language::cs, 530}, {Language::fr, 409},
                                            {Language::sr, 410}};
  for (Language l : kTranslated) {
    SCOPED_TRACE(std::string(desktop::language_code(l)));
    const l10n::TranslationTable t = l10n::translation_table(l);
    // The number of pairs is checked apart from the keys because the sets below would hide a key
    // that a table holds twice.
    EXPECT_EQ(t.pairs.size(), sizes.at(l));
    EXPECT_EQ(t.ordered, l == Language::ja);
    std::set<std::string> expected;
    for (const std::string& g : groups_of(l)) expected.insert(groups.at(g).begin(), groups.at(g).end());
    std::set<std::string> held;
    for (const auto& [key, text] : t.pairs) held.emplace(key);
    EXPECT_EQ(held, expected);
  }
  // English, and a value outside the enumeration, get an empty table, so every lookup there ends
  // in the fallback.
  EXPECT_TRUE(l10n::translation_table(Language::en).pairs.empty());
  EXPECT_TRUE(l10n::translation_table(Language(200)).pairs.empty());
}

TEST(TranslationTables, SortedOnceWithEveryPlaceholderKept) {
  for (Language l : kTranslated) {
    SCOPED_TRACE(std::string(desktop::language_code(l)));
    const auto pairs = l10n::translation_table(l).pairs;
    // A strict comparison of neighbours covers both order and uniqueness. Characters compare as
    // unsigned bytes, so a key starting with a multi-byte character sorts after the ASCII ones.
    for (size_t i = 1; i < pairs.size(); ++i)
      EXPECT_LT(pairs[i - 1].first, pairs[i].first) << "sorted by key bytes, no key twice: " << pairs[i].first;
    for (const auto& [key, text] : pairs) {
      EXPECT_FALSE(text.empty()) << key;
      EXPECT_TRUE(valid_utf8(text)) << key;
      const std::multiset<std::string> wanted = placeholders(key);
      EXPECT_EQ(placeholders(text), wanted) << key << " -> " << text;
      // Together with the equality above, this means that each placeholder occurs exactly once in
      // the translation too.
      for (const std::string& p : wanted) EXPECT_EQ(wanted.count(p), 1u) << key;
      // A translation never carries its key's context.
      if (key.find('|') != std::string_view::npos) {
        EXPECT_EQ(text.find('|'), std::string_view::npos) << key;
      }
    }
  }
}

// Those lead bytes cover U+0400 to U+04FF. The Latin letters with marks pass, as "č" is C4 8D, and
// continuation bytes cannot be mistaken for them because they end at 0xBF.
TEST(TranslationTables, SerbianInLatinScript) {
  for (const auto& [key, text] : l10n::translation_table(Language::sr).pairs) {
    // Cyrillic letters are encoded with lead bytes 0xD0 to 0xD3.
    for (unsigned char c : text) EXPECT_FALSE(c >= 0xD0 && c <= 0xD3) << key << " -> " << text;
  }
}

TEST(TranslationTables, FixedRows) {
  struct Row {
    const char* key;
    std::array<const char*, 10> texts;  // in the order of kTranslated; null: not held
  } rows[] = {
      {"Paste", {"Pegar", "粘贴", "貼り付け", "붙여넣기", "Вставить", "Colar", "Einfügen", "Vložit", "Coller", "Nalepi"}},
      {"Orientation",
       {"Orientación", "方向", "方向", "방향", "Ориентация", "Orientação", "Ausrichtung", "Orientace textu",
        "Orientation", "Orijentacija"}},
      {"Freeze\nPanes",
       {"Inmovilizar\npaneles", "冻结\n窗格", "ウィンドウ枠の固定", "틀\n고정", "Закрепить\nобласти",
        "Congelar\nPainéis", "Fenster\nfixieren", "Ukotvit\npříčky", "Figer les\nvolets", "Zamrzni\nokna"}},
      {"Page {page} of {pages}",
       {"Página {page} de {pages}", "第 {page} 页，共 {pages} 页", "{page} / {pages} ページ",
        "{page}/{pages} 페이지", "Страница {page} из {pages}", "Página {page} de {pages}",
        "Seite {page} von {pages}", "Stránka {page} z {pages}", "Page {page} sur {pages}",
        "Stranica {page} od {pages}"}},
      {"{n} h ago",
       {"hace {n} h", "{n} 小时前", "{n} 時間前", "{n}시간 전", "{n} ч назад", "há {n} h", "vor {n} Std.",
        "před {n} h", "il y a {n} h", "pre {n} h"}},
      {"Save", {"Guardar", "保存", "上書き保存", "저장", "Сохранить", "Salvar", "Speichern", "Uložit", "Enregistrer",
                "Sačuvaj"}},
      {"Cancel", {"Cancelar", nullptr, nullptr, nullptr, nullptr, "Cancelar", "Abbrechen", "Zrušit", nullptr, nullptr}},
      {"Page Layout|Orientation",
       {"Orientación", "纸张方向", "印刷の向き", "용지 방향", "Ориентация", "Orientação", "Seitenausrichtung",
        "Orientace", "Orientation", "Orijentacija"}},
  };
  for (const Row& row : rows) {
    for (size_t i = 0; i < std::size(kTranslated); ++i) {
      const Language l = kTranslated[i];
      const auto got = l10n::lookup(l, row.key);
      // A null text demands that lookup finds nothing, so adding a translation for "Cancel" in
      // French, say, fails until the row is filled in.
      if (row.texts[i])
        EXPECT_EQ(got, std::optional<std::string_view>(row.texts[i])) << row.key << " " << i;
      else
        EXPECT_EQ(got, std::nullopt) << row.key << " " << i;
      // Through tr, a key no table holds shows in English.
      EXPECT_EQ(tr(l, row.key), row.texts[i] ? row.texts[i] : tr_fallback(row.key));
    }
  }
}

TEST(TranslationTables, EdgeCasesThroughTr) {
  for (Language l : kTranslated) {
    SCOPED_TRACE(std::string(desktop::language_code(l)));
    EXPECT_TRUE(l10n::lookup(l, "Options|General")) << "held by every table";
    // Compares two truth values, so it fails if Portuguese shows "Insert" and also if any other
    // language shows something else.
    EXPECT_EQ(tr(l, "Tab|Insert") != "Insert", l == Language::pt);
    // Every table holds the bare key, yet the line above expects "Insert" in nine languages. A key
    // with a context therefore does not borrow the translation of the text after its bar.
    EXPECT_TRUE(l10n::lookup(l, "Insert"));
    const bool english_version = l == Language::ja || l == Language::de || l == Language::fr;
    // The same three languages that groups_of leaves out of "no_ja_de_fr" show this text in
    // English.
    EXPECT_EQ(tr(l, "Version {version} ({build})") == "Version {version} ({build})", english_version);
    // The field list's texts are Spanish only; the three shared ones are in Portuguese too.
    EXPECT_EQ(tr(l, "PivotTable Fields") != "PivotTable Fields", l == Language::es);
    for (const char* key : {"Columns", "Outline", "Rows"})
      EXPECT_EQ(tr(l, key) != key, l == Language::es || l == Language::pt) << key;
  }
  EXPECT_EQ(tr(Language::en, "Options|General"), "General");
  EXPECT_EQ(tr(Language::ja, "Freeze\nPanes").find('\n'), std::string_view::npos);
  // Case, surrounding space and the context all count.
  EXPECT_EQ(tr(Language::de, "paste"), "paste");
  EXPECT_EQ(tr(Language::de, "Paste "), "Paste ");
  // German has "Einfügen" for "Paste", but the key with a context is not held, so its English part
  // shows.
  EXPECT_EQ(tr(Language::de, "Options|Paste"), "Paste");
}

TEST(TranslationTables, AnyBytesGiveTheFallbackWithoutAllocating) {
  const std::string huge(1 << 20, 'x');
  std::string huge_bar = huge;
  // Puts a bar near the front of the long key, so the fallback must drop ten characters and the
  // bar and still return the rest without a copy.
  huge_bar[10] = '|';
  const std::string invalid = "\xff\xfe\xc3(Paste\x80";
  // The explicit length keeps the zero byte in the key. Without it the string would end at
  // "Paste", which every table holds.
  const std::string with_nul("Paste\0", 6);
  const std::vector<std::string_view> keys = {huge, huge_bar, invalid, with_nul, "", "|", "\n"};
  // Sized before counting starts, 7 keys times 11 languages being 77 slots, so that storing a
  // result allocates nothing.
  std::vector<std::string_view> shown(keys.size() * (std::size(kTranslated) + 1));
  g_allocations = 0;
  // From here until the flag is cleared nothing but the lookups may allocate, so the results are
  // stored now and the expectations come after.
  g_count_allocations = true;
  size_t n = 0;
  for (std::string_view key : keys) {
    shown[n++] = tr(Language::en, key);
    for (Language l : kTranslated) shown[n++] = tr(l, key);
  }
  // Every key of every table, in every language, hits or misses.
  size_t hits = 0;
  // A translation lies outside the key's buffer, so its address differs from the key's. A key with
  // a context also counts when it falls back, as its text starts after the bar, so the total is
  // only required to be above zero.
  for (Language l : kTranslated)
    for (const auto& [key, text] : l10n::translation_table(l).pairs)
      for (Language m : kTranslated) hits += tr(m, key).data() != key.data();
  g_count_allocations = false;
  EXPECT_EQ(g_allocations, 0u);
  EXPECT_GT(hits, 0u);
  n = 0;
  // Reads the slots in the order they were filled: for each key, English and then the ten
  // languages.
  for (std::string_view key : keys)
    for (size_t i = 0; i <= std::size(kTranslated); ++i) EXPECT_EQ(shown[n++], tr_fallback(key));
}

}  // namespace
}  // namespace translation_tables_test
}  // namespace ui
