/*
 * Holds the three legal texts of the More info window and turns their stored form back into
 * readable strings. Each literal is scrambled at compile time into a constexpr array, and a table
 * pairs each array with the name shown above it. At run time stored_notices hands out that table,
 * and unscramble_notices walks it, rebuilding the same key stream for each entry and applying it
 * with XOR. Both directions depend on the entry's position in the table and on the text's length,
 * so the order of the table is part of the data format.
 */
#include "ui/about/notices.h"

#include "core/unicode_text.h"

namespace ui {
namespace {

// The texts as written; only their scrambled forms below reach the binary.
constexpr std::string_view kNoticeText = R"NOTICE(Varnell
Copyright (c) Ombrath

The open-source code of Varnell is available under the MIT License or the
Apache License, Version 2.0, at your option; both texts follow this notice.
The Ombrath name, its logo and the application icon are not covered by
either licence.

The desktop program links the following libraries, as packaged by Debian.
Each is used under its own licence; the full texts are installed with the
packages under /usr/share/doc/<package>/copyright.

  SDL 2 (libsdl2)                   zlib License
  Xlib (libx11)                     MIT/X11 License
  FreeType (libfreetype)            FreeType License (FTL), or GPL-2.0
  HarfBuzz (libharfbuzz)            MIT ("Old MIT") License
  Fontconfig (libfontconfig)        MIT-style License
  libepoxy                          MIT License
  EGL dispatch (libglvnd)           MIT-style License
  libpng                            PNG Reference Library License v2
  libjpeg-turbo                     IJG License, BSD-3-Clause, zlib License
  zlib                              zlib License
  libdeflate                        MIT License
  OpenSSL (libssl, libcrypto)       Apache License 2.0
  ICU (libicu)                      Unicode License v3
  PCRE2 (libpcre2-8)                BSD-3-Clause with the PCRE2 exception
  CUPS (libcups)                    Apache License 2.0
  D-Bus (libdbus-1)                 AFL-2.1, or GPL-2.0-or-later
  {fmt} (libfmt)                    MIT License
  JSON for Modern C++ (nlohmann)    MIT License

No library is modified. The libraries are not part of Varnell's own code and
keep the rights of their authors.
)NOTICE";
// A raw string: quotes, parentheses and line breaks stand for themselves, and the text ends only
// at a closing parenthesis followed directly by NOTICE and a quote. The text starts right after
// the opening parenthesis, so it has no leading line break, while the break before the closing
// delimiter belongs to it. Code indentation must not be added inside, because it would show up in
// the window.
constexpr std::string_view kMitText = R"NOTICE(MIT License

Copyright (c) Ombrath

Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction, including without limitation the rights
to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in all
copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
SOFTWARE.
)NOTICE";
// Unlike the text above, this one begins with a line break, because the opening delimiter is
// followed by the end of its line. The leading spaces centre the title and indent the clauses, and
// the window draws them as they are. The word NOTICE occurs several times within the text, also in
// quotes, but not straight after a closing parenthesis, so it does not end the literal. The
// bracketed fields in the appendix belong to the licence's own template and are not placeholders
// that this program fills in.
constexpr std::string_view kApacheText = R"NOTICE(
                                 Apache License
                           Version 2.0, January 2004
                        http://www.apache.org/licenses/

   TERMS AND CONDITIONS FOR USE, REPRODUCTION, AND DISTRIBUTION

   1. Definitions.

      "License" shall mean the terms and conditions for use, reproduction,
      and distribution as defined by Sections 1 through 9 of this document.

      "Licensor" shall mean the copyright owner or entity authorized by
      the copyright owner that is granting the License.

      "Legal Entity" shall mean the union of the acting entity and all
      other entities that control, are controlled by, or are under common
      control with that entity. For the purposes of this definition,
      "control" means (i) the power, direct or indirect, to cause the
      direction or management of such entity, whether by contract or
      otherwise, or (ii) ownership of fifty percent (50%) or more of the
      outstanding shares, or (iii) beneficial ownership of such entity.

      "You" (or "Your") shall mean an individual or Legal Entity
      exercising permissions granted by this License.

      "Source" form shall mean the preferred form for making modifications,
      including but not limited to software source code, documentation
      source, and configuration files.

      "Object" form shall mean any form resulting from mechanical
      transformation or translation of a Source form, including but
      not limited to compiled object code, generated documentation,
      and conversions to other media types.

      "Work" shall mean the work of authorship, whether in Source or
      Object form, made available under the License, as indicated by a
      copyright notice that is included in or attached to the work
      (an example is provided in the Appendix below).

      "Derivative Works" shall mean any work, whether in Source or Object
      form, that is based on (or derived from) the Work and for which the
      editorial revisions, annotations, elaborations, or other modifications
      represent, as a whole, an original work of authorship. For the purposes
      of this License, Derivative Works shall not include works that remain
      separable from, or merely link (or bind by name) to the interfaces of,
      the Work and Derivative Works thereof.

      "Contribution" shall mean any work of authorship, including
      the original version of the Work and any modifications or additions
      to that Work or Derivative Works thereof, that is intentionally
      submitted to Licensor for inclusion in the Work by the copyright owner
      or by an individual or Legal Entity authorized to submit on behalf of
      the copyright owner. For the purposes of this definition, "submitted"
      means any form of electronic, verbal, or written communication sent
      to the Licensor or its representatives, including but not limited to
      communication on electronic mailing lists, source code control systems,
      and issue tracking systems that are managed by, or on behalf of, the
      Licensor for the purpose of discussing and improving the Work, but
      excluding communication that is conspicuously marked or otherwise
      designated in writing by the copyright owner as "Not a Contribution."

      "Contributor" shall mean Licensor and any individual or Legal Entity
      on behalf of whom a Contribution has been received by Licensor and
      subsequently incorporated within the Work.

   2. Grant of Copyright License. Subject to the terms and conditions of
      this License, each Contributor hereby grants to You a perpetual,
      worldwide, non-exclusive, no-charge, royalty-free, irrevocable
      copyright license to reproduce, prepare Derivative Works of,
      publicly display, publicly perform, sublicense, and distribute the
      Work and such Derivative Works in Source or Object form.

   3. Grant of Patent License. Subject to the terms and conditions of
      this License, each Contributor hereby grants to You a perpetual,
      worldwide, non-exclusive, no-charge, royalty-free, irrevocable
      (except as stated in this section) patent license to make, have made,
      use, offer to sell, sell, import, and otherwise transfer the Work,
      where such license applies only to those patent claims licensable
      by such Contributor that are necessarily infringed by their
      Contribution(s) alone or by combination of their Contribution(s)
      with the Work to which such Contribution(s) was submitted. If You
      institute patent litigation against any entity (including a
      cross-claim or counterclaim in a lawsuit) alleging that the Work
      or a Contribution incorporated within the Work constitutes direct
      or contributory patent infringement, then any patent licenses
      granted to You under this License for that Work shall terminate
      as of the date such litigation is filed.

   4. Redistribution. You may reproduce and distribute copies of the
      Work or Derivative Works thereof in any medium, with or without
      modifications, and in Source or Object form, provided that You
      meet the following conditions:

      (a) You must give any other recipients of the Work or
          Derivative Works a copy of this License; and

      (b) You must cause any modified files to carry prominent notices
          stating that You changed the files; and

      (c) You must retain, in the Source form of any Derivative Works
          that You distribute, all copyright, patent, trademark, and
          attribution notices from the Source form of the Work,
          excluding those notices that do not pertain to any part of
          the Derivative Works; and

      (d) If the Work includes a "NOTICE" text file as part of its
          distribution, then any Derivative Works that You distribute must
          include a readable copy of the attribution notices contained
          within such NOTICE file, excluding those notices that do not
          pertain to any part of the Derivative Works, in at least one
          of the following places: within a NOTICE text file distributed
          as part of the Derivative Works; within the Source form or
          documentation, if provided along with the Derivative Works; or,
          within a display generated by the Derivative Works, if and
          wherever such third-party notices normally appear. The contents
          of the NOTICE file are for informational purposes only and
          do not modify the License. You may add Your own attribution
          notices within Derivative Works that You distribute, alongside
          or as an addendum to the NOTICE text from the Work, provided
          that such additional attribution notices cannot be construed
          as modifying the License.

      You may add Your own copyright statement to Your modifications and
      may provide additional or different license terms and conditions
      for use, reproduction, or distribution of Your modifications, or
      for any such Derivative Works as a whole, provided Your use,
      reproduction, and distribution of the Work otherwise complies with
      the conditions stated in this License.

   5. Submission of Contributions. Unless You explicitly state otherwise,
      any Contribution intentionally submitted for inclusion in the Work
      by You to the Licensor shall be under the terms and conditions of
      this License, without any additional terms or conditions.
      Notwithstanding the above, nothing herein shall supersede or modify
      the terms of any separate license agreement you may have executed
      with Licensor regarding such Contributions.

   6. Trademarks. This License does not grant permission to use the trade
      names, trademarks, service marks, or product names of the Licensor,
      except as required for reasonable and customary use in describing the
      origin of the Work and reproducing the content of the NOTICE file.

   7. Disclaimer of Warranty. Unless required by applicable law or
      agreed to in writing, Licensor provides the Work (and each
      Contributor provides its Contributions) on an "AS IS" BASIS,
      WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or
      implied, including, without limitation, any warranties or conditions
      of TITLE, NON-INFRINGEMENT, MERCHANTABILITY, or FITNESS FOR A
      PARTICULAR PURPOSE. You are solely responsible for determining the
      appropriateness of using or redistributing the Work and assume any
      risks associated with Your exercise of permissions under this License.

   8. Limitation of Liability. In no event and under no legal theory,
      whether in tort (including negligence), contract, or otherwise,
      unless required by applicable law (such as deliberate and grossly
      negligent acts) or agreed to in writing, shall any Contributor be
      liable to You for damages, including any direct, indirect, special,
      incidental, or consequential damages of any character arising as a
      result of this License or out of the use or inability to use the
      Work (including but not limited to damages for loss of goodwill,
      work stoppage, computer failure or malfunction, or any and all
      other commercial damages or losses), even if such Contributor
      has been advised of the possibility of such damages.

   9. Accepting Warranty or Additional Liability. While redistributing
      the Work or Derivative Works thereof, You may choose to offer,
      and charge a fee for, acceptance of support, warranty, indemnity,
      or other liability obligations and/or rights consistent with this
      License. However, in accepting such obligations, You may act only
      on Your own behalf and on Your sole responsibility, not on behalf
      of any other Contributor, and only if You agree to indemnify,
      defend, and hold each Contributor harmless for any liability
      incurred by, or claims asserted against, such Contributor by reason
      of your accepting any such warranty or additional liability.

   END OF TERMS AND CONDITIONS

   APPENDIX: How to apply the Apache License to your work.

      To apply the Apache License to your work, attach the following
      boilerplate notice, with the fields enclosed by brackets "[]"
      replaced with your own identifying information. (Don't include
      the brackets!)  The text should be enclosed in the appropriate
      comment syntax for the file format. We also recommend that a
      file or class name and description of purpose be included on the
      same "printed page" as the copyright notice for easier
      identification within third-party archives.

   Copyright [yyyy] [name of copyright owner]

   Licensed under the Apache License, Version 2.0 (the "License");
   you may not use this file except in compliance with the License.
   You may obtain a copy of the License at

       http://www.apache.org/licenses/LICENSE-2.0

   Unless required by applicable law or agreed to in writing, software
   distributed under the License is distributed on an "AS IS" BASIS,
   WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied.
   See the License for the specific language governing permissions and
   limitations under the License.
)NOTICE";

// The last argument is the text's index in kNotices. unscramble_notices derives its seed from the
// index at which it finds the entry, so the two must agree: with this text at index 1 of the table
// but still scrambled with 0, the key bytes would come from another seed and the result would be
// unreadable. The array's length is taken from the literal, so an edit to the wording needs no
// other change here; the new length and scrambled bytes follow when the code is compiled.
constexpr auto kNoticeScrambled = scramble_notice<kNoticeText.size()>(kNoticeText, 0);
// Index 1, the second row of the table. A text inserted before this one would shift it to 2, and
// this argument would have to follow.
constexpr auto kMitScrambled = scramble_notice<kMitText.size()>(kMitText, 1);
// Index 2, the last row. A further text is simplest to add after it, with index 3 and a row at the
// end of kNotices, since the existing indices then stay as they are.
constexpr auto kApacheScrambled = scramble_notice<kApacheText.size()>(kApacheText, 2);

// The rows must stand in the order of the indices given above: 0, 1, 2. This is also the order in
// which the window shows the texts, so changing the display order means changing the indices too.
// The names are stored in plain form and appear as the line above each text. The arrays have
// static storage duration, so what the rows refer to stays valid for as long as the program runs.
constexpr StoredNotice kNotices[] = {
    {"NOTICE", kNoticeScrambled},
    {"LICENSE-MIT", kMitScrambled},
    {"LICENSE-APACHE", kApacheScrambled},
};

}  // namespace

// Returns a view of the static table, still scrambled. Nothing is copied or allocated, and the
// caller may keep the span, because the table is never destroyed or changed while the program
// runs.
std::span<const StoredNotice> stored_notices() { return kNotices; }

// Returns pairs of name and readable text, in the order of the input. `notices` must start at the
// first row of the table, because the position in the span goes into the seed: a span that began
// at the second row would give that row index 0 instead of 1, and its text would come out wrong.
// Leaving rows off the end does no harm. An empty span gives an empty vector.
std::vector<std::pair<std::string, std::string>> unscramble_notices(std::span<const StoredNotice> notices) {
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(notices.size());
  // One buffer serves all the texts in turn, so its memory can be used again from one round to the
  // next.
  std::string bytes;
  for (size_t i = 0; i < notices.size(); ++i) {
    const std::span<const uint8_t> stored = notices[i].scrambled;
    // Bytes left over from the previous text need no clearing: the size is set to this text's
    // length, and the loop below overwrites each position.
    bytes.resize(stored.size());
    // The key stream starts afresh for each text, from its index and its length, so one text can
    // be restored without the others. Two texts of equal length still differ in their index. The
    // length must be that of the stored array, as taken here, and not one counted in characters or
    // after trimming.
    uint64_t state = notice_seed(i, stored.size());
    // XOR with the same key byte undoes itself: 0x4D scrambled with 0x5A is stored as 0x17, and
    // 0x17 ^ 0x5A gives 0x4D again. The loop must go upward from 0 and ask for exactly one key
    // byte per stored byte; a skipped or additional request would shift the key for the rest of
    // the text. The operands are promoted to int, hence the conversion back to char.
    for (size_t k = 0; k < stored.size(); ++k) bytes[k] = char(stored[k] ^ notice_key_byte(state));
    std::string text;
    // The final text is about as long as its bytes, so one reservation up front spares repeated
    // growth while characters are appended.
    text.reserve(bytes.size());
    // Passes the bytes through a UTF-8 decoder and encodes each code point again. The loop header
    // has no step of its own: utf8_next moves `at` past the sequence it has read, and the loop
    // relies on that to end. The three texts are plain ASCII, so for them each round takes one
    // byte and appends one, and the result equals `bytes`.
    for (size_t at = 0; at < bytes.size();) core::append_utf8(text, core::utf8_next(bytes, at));
    // The name is copied into a string of its own, so the result does not depend on the table.
    // `text` can be moved from because it is declared inside the loop and starts anew in the next
    // round; `bytes` is kept for reuse.
    out.emplace_back(std::string(notices[i].name), std::move(text));
  }
  return out;
}

}  // namespace ui
