// A well-formedness check of the pictures Preview writes: UTF-8 of characters XML holds, one root
// element, balanced tags, quoted attributes each named once, only the five entities and character
// references, and no number that is not finite. Shared by the unit tests and the fuzz target.
#pragma once

#include <cctype>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

namespace svg_detail {

// Names are held to ASCII, which is narrower than XML allows, so a tag or attribute name with a
// byte of 0x80 or more in it ends up as a violation.
inline bool NameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}
inline bool NameChar(char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
inline bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The UTF-8 sequence at s[i], checked as an XML character; its length, or 0 when bad.
inline std::size_t XmlChar(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') ? 1 : 0;
    // A lead byte from 0x80 to 0xC1 gives 0: it is a continuation byte out of place or, for 0xC0
    // and 0xC1, one that could only start an overlong form.
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    // The smallest code point that needs n bytes, indexed by n, so overlong forms fail: E0 80 80
    // decodes to 0, which is below 0x800.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return 0;
    return n;
}

// An entity or character reference at s[i] ('&'); its length, or 0 when it is none of ours.
inline std::size_t Reference(std::string_view s, std::size_t i) {
    // Near the end of the text substr gives a shorter view, which equals none of the five, so a
    // cut-off entity is refused without reading past the end.
    for (std::string_view e : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        if (s.substr(i, e.size()) == e) return e.size();
    }
    if (s.substr(i, 2) == "&#") {
        std::size_t j = i + 2;
        const bool hex = j < s.size() && s[j] == 'x';
        if (hex) ++j;
        const std::size_t digits = j;
        while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) ||
                                (hex && std::isxdigit(static_cast<unsigned char>(s[j]))))) {
            ++j;
        }
        // At least one digit and the closing semicolon are required. A hexadecimal reference of
        // three digits leaves j at i + 6 and gives the length 7.
        if (j > digits && j < s.size() && s[j] == ';') return j + 1 - i;
    }
    return 0;
}

}  // namespace svg_detail

// Empty when the picture is well formed, else what is wrong and where.
inline std::string SvgWellFormedViolation(std::string_view s) {
    using namespace svg_detail;
    const auto at = [](const char* what, std::size_t i) { return std::string(what) + " at byte " + std::to_string(i); };
    // This pass comes first so that the parser below can step by single bytes: in checked UTF-8
    // the bytes of a longer character are all 0x80 or above and cannot be taken for a bracket, an
    // ampersand or a quote.
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = XmlChar(s, i);
        if (n == 0) return at("a character XML cannot hold", i);
        i += n;
    }
    constexpr std::string_view kProlog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    if (s.substr(0, kProlog.size()) != kProlog) return "no XML declaration";
    std::vector<std::string_view> open;
    bool rootSeen = false;
    std::size_t i = kProlog.size();
    while (i < s.size()) {
        if (s[i] != '<') {
            if (open.empty() && !Blank(s[i])) return at("text outside the root", i);
            if (s[i] == '&') {
                const std::size_t r = Reference(s, i);
                if (r == 0) return at("a bare &", i);
                i += r;
            } else {
                ++i;
            }
            continue;
        }
        ++i;
        const bool closing = i < s.size() && s[i] == '/';
        if (closing) ++i;
        const std::size_t nameStart = i;
        // An exclamation or question mark cannot start a name, so comments, CDATA, a DOCTYPE and
        // processing instructions after the declaration are violations here.
        if (i >= s.size() || !NameStart(s[i])) return at("a tag without a name", i);
        while (i < s.size() && NameChar(s[i])) ++i;
        const std::string_view name = s.substr(nameStart, i - nameStart);
        if (closing) {
            while (i < s.size() && Blank(s[i])) ++i;
            if (i >= s.size() || s[i] != '>') return at("a broken end tag", i);
            ++i;
            // The name must match the innermost open element, so crossed tags fail: with a and
            // then b open, an end tag for a is refused.
            if (open.empty() || open.back() != name) return at("an end tag that closes nothing open", i);
            open.pop_back();
            continue;
        }
        if (open.empty() && rootSeen) return at("a second root", nameStart);
        rootSeen = true;
        std::set<std::string_view> attributes;
        for (;;) {
            // Marks where the tag name or the previous value ended. If no blank was skipped from
            // there and the tag does not end, two parts of the tag run together.
            const std::size_t before = i;
            while (i < s.size() && Blank(s[i])) ++i;
            if (i >= s.size()) return "the document ends inside a tag";
            if (s[i] == '>' || (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '>')) break;
            if (i == before) return at("attributes without a blank between them", i);
            const std::size_t a = i;
            if (!NameStart(s[i])) return at("a bad attribute name", i);
            while (i < s.size() && NameChar(s[i])) ++i;
            if (!attributes.insert(s.substr(a, i - a)).second) return at("an attribute given twice", a);
            if (i + 1 >= s.size() || s[i] != '=' || (s[i + 1] != '"' && s[i + 1] != '\'')) {
                return at("an attribute without a quoted value", i);
            }
            // The value runs to the same kind of quote that opened it, so the other kind may stand
            // inside.
            const char quote = s[i + 1];
            i += 2;
            const std::size_t value = i;
            while (i < s.size() && s[i] != quote) {
                if (s[i] == '<') return at("a < inside an attribute", i);
                if (s[i] == '&') {
                    const std::size_t r = Reference(s, i);
                    if (r == 0) return at("a bare & inside an attribute", i);
                    i += r;
                } else {
                    ++i;
                }
            }
            if (i >= s.size()) return "the document ends inside an attribute";
            const std::string_view v = s.substr(value, i - value);
            // The letters are searched for in the whole value, so nan or inf counts even inside a
            // longer word. Attributes whose name starts with aria-label are exempt, as they carry
            // free text.
            if (s.substr(a, 10) != "aria-label" && (v.find("nan") != std::string_view::npos || v.find("inf") != std::string_view::npos)) {
                return at("a number that is not finite", value);
            }
            ++i;
        }
        // A self-closing element is not pushed, since no end tag will follow to pop it.
        if (s[i] == '/') {
            i += 2;
        } else {
            ++i;
            if (name == "style") {  // its text is CSS; it holds no tag
                const std::size_t end = s.find("</style>", i);
                if (end == std::string_view::npos) return "an unclosed style";
                // Stops on the end tag, not after it, so the next turn of the loop pops the style
                // like other elements.
                i = end;
            }
            open.push_back(name);
        }
    }
    if (!open.empty()) return "an element left open: " + std::string(open.back());
    if (!rootSeen) return "no root element";
    return "";
}

}  // namespace testing_support
