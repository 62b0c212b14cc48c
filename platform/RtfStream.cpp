// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RtfStream.h"

#include "base/CharClass.h"
#include "platform/DurableFile.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <iconv.h>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The size of a run that names none: 12 points.
constexpr int kDefaultHalfPoints = 24;

// Characters the document takes for its own structure; text that carries them
// gets U+FFFD in their place.
constexpr bool isStructureChar(char16_t c)
{
    // U+2028 is not in the set: it breaks a line within a paragraph, and writeText has a control
    // word for it.
    return c == 0 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC || c == 0x2029;
}

// ---------------------------------------------------------------- writer

struct RunStyle {
    // Index into the writer's fonts_, which is also the number written after \f.
    int font = 0;
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    int color = 0; // 0: automatic
};

// Writes a document as RTF in one pass. The body is made first, because styleOf fills the font and
// colour lists as it meets each format; the tables that must stand in front of the body are then
// written from the finished lists.
class RtfWriter {
public:
    // Keeps a reference, so the document has to outlive the writer.
    explicit RtfWriter(const QTextDocument& document) : document_(document) {}

    QByteArray write()
    {
        QByteArray body;
        body.reserve(document_.characterCount() * 2 + 256);
        body += "\\viewkind4\\uc1\\pard\\plain";
        // Font, size and colour start at values no real style has, so the first style change
        // writes all three. Bold starts at false because \plain has just turned it off.
        RunStyle current{-1, -1, false, -1};
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            // An empty line keeps the look that text typed into it takes.
            if (block.length() <= 1) {
                // Such a block has no fragments, so the loop below would write no style for it;
                // the block's own character format supplies the look.
                const RunStyle style = styleOf(block.charFormatIndex(), block.charFormat());
                writeStyleChange(body, current, style);
                current = style;
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid()) continue;
                const RunStyle style = styleOf(fragment.charFormatIndex(), fragment.charFormat());
                writeStyleChange(body, current, style);
                current = style;
                writeText(body, fragment.text());
            }
            // Each block ends with a mark, the last one too; the reader makes no extra line of
            // that last mark. The line break only keeps the output readable, since RTF readers
            // ignore it.
            body += "\\par\n";
        }
        // Closes the group that head opens.
        body += "}\n";

        QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        // The position in the list is the font number used in the body, so the order must stay as
        // styleOf built it.
        for (qsizetype i = 0; i < fonts_.size(); ++i) {
            head += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
            writeFontName(head, fonts_[i]);
            head += ";}";
        }
        // The lone ";" is entry 0, the automatic colour. That moves colors_[0] to \cf1, which is
        // why styleOf adds 1 to the index.
        head += "}\n{\\colortbl ;";
        for (QRgb rgb : colors_)
            head += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue"
                    + QByteArray::number(qBlue(rgb)) + ';';
        head += "}\n";
        return head + body;
    }

private:
    // Resolves each distinct format once. Blocks and fragments number their formats in the same
    // list of the document, so the index alone can be the key of the cache.
    RunStyle styleOf(int formatIndex, const QTextCharFormat& format)
    {
        const auto cached = styles_.constFind(formatIndex);
        if (cached != styles_.constEnd()) return *cached;
        // What the format leaves open, such as the family, comes from the document's default font.
        const QFont font = format.font().resolve(document_.defaultFont());
        RunStyle style;
        style.font = indexOf(fonts_, font.family());
        double points = font.pointSizeF();
        // A font set in pixels has no point size (it reports -1). The factor 0.75 takes 96 pixels
        // to the inch: 16 pixels give 12 points and so \fs24.
        if (points <= 0) points = font.pixelSize() > 0 ? font.pixelSize() * 0.75 : 12;
        style.halfPoints = std::clamp(int(std::lround(points * 2)), 1, 3276);
        style.bold = font.weight() >= QFont::Bold;
        // The alpha byte is masked off, so colours that differ in opacity alone share one table
        // entry.
        if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
            style.color = indexOf(colors_, format.foreground().color().rgb() & 0xFFFFFF) + 1;
        styles_.insert(formatIndex, style);
        return style;
    }

    // Finds the value or appends it. Entries are not moved or removed, so a number already written
    // into the body stays right.
    template <typename T>
    static int indexOf(QList<T>& list, const T& value)
    {
        const qsizetype at = list.indexOf(value);
        if (at >= 0) return int(at);
        list.push_back(value);
        return int(list.size() - 1);
    }

    // Writes the differences alone, so a run that looks like the one before it costs no control
    // words.
    static void writeStyleChange(QByteArray& out, const RunStyle& from, const RunStyle& to)
    {
        const qsizetype before = out.size();
        if (to.font != from.font) out += "\\f" + QByteArray::number(to.font);
        if (to.halfPoints != from.halfPoints) out += "\\fs" + QByteArray::number(to.halfPoints);
        if (to.bold != from.bold) out += to.bold ? "\\b" : "\\b0";
        if (to.color != from.color) out += "\\cf" + QByteArray::number(to.color);
        // The space ends the last control word and is not text. Without it, a run "5" behind \fs24
        // would be read as \fs245.
        if (out.size() != before || from.font < 0) out += ' ';
    }

    static void writeUnicode(QByteArray& out, char16_t unit)
    {
        out += "\\u" + QByteArray::number(int(std::int16_t(unit))) + '?';
    }

    // Goes through UTF-16 units. The output is pure ASCII: what has no shorter form goes through
    // writeUnicode, including control characters and the range 7F to 9F, where Latin-1 and code
    // page 1252 differ.
    static void writeText(QByteArray& out, const QString& text)
    {
        for (QChar qc : text) {
            const char16_t c = qc.unicode();
            if (c == u'\\' || c == u'{' || c == u'}') {
                out += '\\';
                out += char(c);
            } else if (c == u'\t') {
                out += "\\tab ";
            } else if (c == 0x2028) {
                // RtfReader takes \line as a paragraph break, so this character comes back from a
                // reload as a new block.
                out += "\\line ";
            } else if (c >= 0x20 && c < 0x7F) {
                out += char(c);
            } else if (c >= 0xA0 && c <= 0xFF) {
                // Latin-1 and code page 1252 agree from A0 on.
                static const char hex[] = "0123456789abcdef";
                // Two hex digits for one byte: U+00E9 is written \'e9.
                out += "\\'";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                writeUnicode(out, c);
            }
        }
    }

    static void writeFontName(QByteArray& out, const QString& name)
    {
        // ";" ends the name in the font table: it goes as a hex escape.
        QByteArray text;
        // The name is escaped in a buffer of its own, so the replacement of ";" cannot touch the
        // separators already in the table.
        writeText(text, name);
        text.replace(";", "\\'3b");
        out += text;
    }

    const QTextDocument& document_;
    QList<QString> fonts_;
    // Colours as 24-bit values without alpha; entry i is \cf i+1 in the body.
    QList<QRgb> colors_;
    QHash<int, RunStyle> styles_;
};

// ---------------------------------------------------------------- reader

// Bounds that keep a malformed document cheap.
constexpr std::size_t kMaxDepth = 1000;
constexpr int kMaxFonts = 4096;
constexpr int kMaxColors = 4096;
// Counted in UTF-16 units; addChar drops what goes beyond it.
constexpr qsizetype kMaxFontName = 256;

// Stands in wherever no usable code page is given: at the start of a document, for \ansicpg with a
// number of 0 or less, and for pages the converter does not know.
constexpr int kDefaultCodePage = 1252;

// The code page of the bytes of a font's character set (\fcharset); the other sets
// take the document's code page.
// clang-format off
constexpr std::array<std::pair<int, int>, 13> kCharsetCodePages{{
    {128, 932}, {129, 949}, {134, 936}, {136, 950}, {161, 1253}, {162, 1254}, {163, 1258},
    {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250},
}};
// clang-format on

// Code pages whose converter goes by another name than "CP" and the number.
constexpr std::array<std::pair<int, const char*>, 2> kCodePageNames{{{10000, "MACINTOSH"}, {65001, "UTF-8"}}};

// Bytes of Windows code pages to text through the system's converter. A code page the
// system does not know is read as 1252.
class CodePageConverter {
public:
    // Has to be asked for, because declaring the copy constructor takes the implicit default
    // constructor away.
    CodePageConverter() = default;
    // The destructor closes the converters, so a copy would close them a second time.
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;
    ~CodePageConverter()
    {
        // Goes through pageOf_ and not open_: in open_ several unknown pages can share the
        // converter of 1252, which would then be closed more than once.
        for (const auto& [converter, page] : pageOf_) ::iconv_close(converter);
    }

    // A byte that the code page does not map, or a lead byte without its second byte,
    // becomes U+FFFD and sets lossy.
    void decode(int codePage, QByteArrayView bytes, QString& out, bool& lossy)
    {
        // Appends to out, leaving what it holds. The converter is shared by all runs of its page,
        // so the call below first puts it back into its initial state.
        const iconv_t converter = open(codePage);
        if (converter == kNone) {
            // Not even 1252 could be opened: each byte becomes the character of the same number,
            // as in Latin-1.
            for (char c : bytes) out += QChar(static_cast<unsigned char>(c));
            return;
        }
        ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // iconv takes a pointer to non-const input but does not write through it.
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = std::size_t(bytes.size());
        // Aligned because append reads the bytes as UTF-16 units; one round holds up to 2048 of
        // them.
        alignas(char16_t) char buffer[4096];
        const auto append = [&](const char* end) {
            out.append(QStringView(reinterpret_cast<const char16_t*>(buffer), (end - buffer) / 2));
        };
        while (inLeft > 0) {
            char* outAt = buffer;
            std::size_t outLeft = sizeof buffer;
            // Each round goes on where the last one stopped, since iconv moves in and inLeft
            // itself. A full buffer (E2BIG) is no fault and simply leads to another round.
            const bool failed = ::iconv(converter, &in, &inLeft, &outAt, &outLeft) == std::size_t(-1);
            const int error = failed ? errno : 0;
            // What was converted before an error is kept, and has to go out ahead of the U+FFFD
            // that marks the bad byte.
            append(outAt);
            if (error == EILSEQ || error == EINVAL) {
                out += QChar(0xFFFD);
                lossy = true;
                // Steps over one byte only, so the byte behind a bad lead byte gets a reading of
                // its own. The step also guarantees progress: without it the loop would meet the
                // same byte for ever.
                ++in;
                --inLeft;
            } else if (error != E2BIG && failed) {
                // After an error of another kind the input would not move on, so the loop has to
                // end here.
                break;
            }
        }
        // A converter that composes characters may still hold the last one.
        char* outAt = buffer;
        std::size_t outLeft = sizeof buffer;
        ::iconv(converter, nullptr, nullptr, &outAt, &outLeft);
        append(outAt);
    }

private:
    // The value iconv_open returns on failure. It cannot be constexpr because of the cast.
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    // QString's UTF-16 in the machine's byte order.
    static constexpr const char* kWide = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

    // Gives the converter for a page, opening it at the first request. The result is stored even
    // when it is a failure or the fallback, so a page the system lacks is looked up once and not
    // for every run.
    iconv_t open(int codePage)
    {
        const auto found = open_.find(codePage);
        if (found != open_.end()) return found->second;
        QByteArray name = "CP" + QByteArray::number(codePage);
        for (const auto& [page, other] : kCodePageNames)
            if (page == codePage) name = other;
        iconv_t converter = ::iconv_open(kWide, name.constData());
        if (converter == kNone && codePage != kDefaultCodePage) {
            // Recurses one level at most, because the call for 1252 itself does not enter this
            // branch. That call also enters the converter in pageOf_, so it is not entered again
            // here.
            converter = open(kDefaultCodePage);
        } else if (converter != kNone) {
            pageOf_[converter] = codePage;
        }
        open_[codePage] = converter;
        return converter;
    }

    std::unordered_map<int, iconv_t> open_;   // every page asked for, unknown ones to 1252's
    std::unordered_map<iconv_t, int> pageOf_; // each converter opened, once
};

// clang-format off
enum class Word {
    // destinations
    FontTable, ColorTable, SkipDestination,
    // character formatting
    Bold, Plain, Color, Font, FontSize, Red, Green, Blue,
    // document
    DefaultFont, CodePage, Charset, FontCharset, FontCodePage, UnicodeSkip, Unicode, Binary,
    // text
    Par, Tab, Cell, Char,
};
// clang-format on

struct WordInfo {
    // What controlWord does for the name; several names may share one, as "par", "line", "sect"
    // and "row" do.
    Word word;
    char16_t character = 0; // for Word::Char; the code page for Word::Charset
};

// Maps control words, case-sensitive and without backslash or number, to their meaning. The keys
// are views of string literals, which live as long as the program. The table is built at the first
// call and shared by all readers.
const std::unordered_map<std::string_view, WordInfo>& words()
{
    static const std::unordered_map<std::string_view, WordInfo> words = [] {
        std::unordered_map<std::string_view, WordInfo> w{
            {"fonttbl", {Word::FontTable}},
            {"colortbl", {Word::ColorTable}},
            {"b", {Word::Bold}},
            {"plain", {Word::Plain}},
            {"cf", {Word::Color}},
            {"f", {Word::Font}},
            {"fs", {Word::FontSize}},
            {"red", {Word::Red}},
            {"green", {Word::Green}},
            {"blue", {Word::Blue}},
            {"deff", {Word::DefaultFont}},
            {"ansicpg", {Word::CodePage}},
            {"ansi", {Word::Charset, 1252}},
            {"mac", {Word::Charset, 10000}},
            {"pc", {Word::Charset, 437}},
            {"pca", {Word::Charset, 850}},
            {"fcharset", {Word::FontCharset}},
            {"cpg", {Word::FontCodePage}},
            {"uc", {Word::UnicodeSkip}},
            {"u", {Word::Unicode}},
            {"bin", {Word::Binary}},
            {"par", {Word::Par}},
            {"line", {Word::Par}},
            {"sect", {Word::Par}},
            {"row", {Word::Par}},
            {"tab", {Word::Tab}},
            {"cell", {Word::Cell}},
            {"nestcell", {Word::Cell}},
            {"emdash", {Word::Char, 0x2014}},
            {"endash", {Word::Char, 0x2013}},
            {"emspace", {Word::Char, 0x2003}},
            {"enspace", {Word::Char, 0x2002}},
            {"qmspace", {Word::Char, 0x2005}},
            {"bullet", {Word::Char, 0x2022}},
            {"lquote", {Word::Char, 0x2018}},
            {"rquote", {Word::Char, 0x2019}},
            {"ldblquote", {Word::Char, 0x201C}},
            {"rdblquote", {Word::Char, 0x201D}},
        };
        // Destinations whose content is not text of the document.
        // clang-format off
        for (std::string_view d :
             {"stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
              "footerl", "footerr", "footerf", "footnote", "fldinst", "listtable", "listoverridetable", "revtbl",
              "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore",
              "pntext", "pntxta", "pntxtb", "pn", "listtext", "bkmkstart", "bkmkend", "annotation", "atnid",
              "atnauthor", "txe", "xe", "tc", "tcn", "private", "nonshppict", "filetbl", "mmathPr", "userprops",
              "docvar", "author", "operator", "title", "subject", "keywords", "comment", "doccomm", "buptim",
              "creatim", "revtim", "printim", "fchars", "lchars", "pgdsctbl", "ftnsep", "ftnsepc", "ftncn",
              "aftnsep", "aftnsepc", "aftncn", "shp", "shpinst", "shprslt", "do", "objdata", "objclass",
              "objname", "template", "company", "manager", "category", "hlinkbase", "protusertbl", "wgrffmtfilter",
              "passwordhash", "panose", "falt", "fontemb", "fontfile", "mhtmltag", "htmltag", "xmlopen",
              "xmlclose", "background", "oldcprops", "oldpprops", "oldsprops", "oldtprops"})
            w.emplace(d, WordInfo{Word::SkipDestination});
        // clang-format on
        return w;
    }();
    return words;
}

// Reads RTF in one pass into an emptied document. Text waits in two buffers: pendingBytes_ holds
// bytes not yet decoded, run_ holds decoded characters of one style. Whatever changes the group,
// the destination or the font must call flushBytes first, or earlier bytes would be decoded or
// styled by the later state. Likewise run_ has to be inserted before a new block is.
class RtfReader {
public:
    // data and options are kept by reference and must outlive the reader. The cursor starts at the
    // beginning of the document.
    RtfReader(const QByteArray& data, QTextDocument& document, const RtfReadOptions& options)
        : data_(data), cursor_(&document), options_(options)
    {}

    // Handles one byte or one control at a time; control and its helpers move pos_ past what they
    // consume. Meant for one call per reader, as the state is not reset.
    void read()
    {
        const qsizetype n = data_.size();
        while (pos_ < n) {
            const char c = data_[pos_++];
            switch (c) {
            case '{':
                skipFallback_ = 0;
                push();
                break;
            case '}':
                skipFallback_ = 0;
                pop();
                // The outermost group has closed, so the document is complete and the rest is only
                // checked by end.
                if (stack_.empty()) return end();
                break;
            case '\\': control(); break;
            case '\r':
            // Bare line breaks lay out the file and are not text; paragraphs come from \par.
            case '\n': break;
            default: textByte(static_cast<unsigned char>(c)); break;
            }
        }
        // The document ends before its group does: it was cut short.
        lossy_ = true;
        finish();
    }

    // Something was not read as written: damaged RTF, bytes no code page maps.
    bool lossy() const { return lossy_; }

private:
    // Where the text of a group goes. Inner groups inherit it, so everything nested in a skipped
    // group is skipped too.
    enum class Dest : unsigned char { Text, Skip, FontTable, ColorTable };

    // What a group can change for itself. push copies it and pop drops the copy, so a \b inside
    // braces ends at the closing brace.
    struct State {
        Dest dest = Dest::Text;
        bool bold = false;
        int color = -1; // -1: automatic, as when no colour is given
        int font = -1;  // -1: the default font
        int halfPoints = kDefaultHalfPoints;
        int uc = 1;
    };

    // The look of a run, with the default font already filled in, so that neighbouring characters
    // can be compared.
    struct Style {
        bool bold;
        int color;
        int font;
        int halfPoints;
        bool operator==(const Style&) const = default;
    };

    State& top() { return stack_.back(); }

    // The default font is filled in when text is read, not when the group opens, so a \deff that
    // comes after the brace still counts.
    Style styleOf(const State& s) const { return {s.bold, s.color, s.font < 0 ? defaultFont_ : s.font, s.halfPoints}; }

    void push()
    {
        // The bytes before the brace belong to the outer group and are decoded while it is still
        // on top.
        flushBytes();
        if (stack_.size() >= kMaxDepth) {
            ++overflow_; // deeper groups share the state of the deepest one kept
            return;
        }
        stack_.push_back(stack_.empty() ? State{} : stack_.back());
    }

    void pop()
    {
        flushBytes();
        // Counted groups are the innermost ones, so they close first. With 1000 groups kept, the
        // 1001st "{" raises the count and its "}" lowers it, and the braces around them still pair
        // up.
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (stack_.empty()) return;
        // Stores a font entry whose name had no closing ";". After a proper ";" the collected
        // fields are empty and this does nothing.
        if (top().dest == Dest::FontTable) commitFontName();
        stack_.pop_back();
    }

    // A control word or symbol after its backslash.
    void control()
    {
        const qsizetype n = data_.size();
        // A backslash as the very last byte has nothing to act on; read then marks the document as
        // cut short.
        if (pos_ >= n) return;
        const char c = data_[pos_];
        // A symbol is one character long and has neither a number nor a closing space.
        if (!zembo::isLetter(c)) {
            ++pos_;
            // A hex byte or an escaped character may be the second byte of a double-byte character.
            if (c != '\'' && c != '\\' && c != '{' && c != '}') flushBytes();
            symbol(c);
            return;
        }
        // The word may change font or destination, so the bytes in front of it are decoded first.
        flushBytes();
        const qsizetype start = pos_;
        while (pos_ < n && zembo::isLetter(data_[pos_])) ++pos_;
        const std::string_view name(data_.constData() + start, std::size_t(pos_ - start));
        std::optional<int> param;
        bool negative = false;
        // A hyphen belongs to the word only when a digit follows; otherwise it stays where it is
        // and is read as text.
        if (pos_ < n && data_[pos_] == '-' && pos_ + 1 < n && zembo::isDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        if (pos_ < n && zembo::isDigit(data_[pos_])) {
            long long value = 0;
            while (pos_ < n && zembo::isDigit(data_[pos_])) {
                // Every parameter is kept within 32 bits, however many digits follow.
                value = std::min<long long>(value * 10 + (data_[pos_] - '0'), 1LL << 31);
                ++pos_;
            }
            // The digits were capped at 2147483648, which fits as a negative number and becomes
            // 2147483647 as a positive one.
            param = int(std::clamp<long long>(negative ? -value : value, INT32_MIN, INT32_MAX));
        }
        // Exactly one space belongs to the word; a second one is text.
        if (pos_ < n && data_[pos_] == ' ') ++pos_;
        const auto found = words().find(name);
        // An unknown word is dropped with its number, but the text of its group is still read.
        if (found == words().end()) {
            skipFallback_ = 0;
            return;
        }
        controlWord(found->second, param);
    }

    void symbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        // Marked as escaped, so the character counts as text even where a bare one would be
        // syntax.
        case '}': textByte(static_cast<unsigned char>(c), true); break;
        case '\'': hexByte(); break;
        case '*':
            // An ignorable destination: nothing of it is text we use.
            skipFallback_ = 0;
            // Lasts until the group closes. A \fonttbl or \colortbl that follows does not lift it,
            // as controlWord checks for Skip.
            if (!stack_.empty()) top().dest = Dest::Skip;
            break;
        case '~': textChar(0x00A0); break;
        case '_': textChar(0x2011); break;
        case '\r':
        // A backslash before a line break means the same as \par.
        case '\n': paragraph(); break;
        default: // optional hyphen, index marks and unknown symbols
            skipFallback_ = 0;
            break;
        }
    }

    void hexByte()
    {
        // "\'e9" gives 14 * 16 + 9 = 233. The first character that is no hex digit is left in
        // place and read as what follows.
        int value = 0, digits = 0;
        while (digits < 2 && pos_ < data_.size()) {
            const int d = zembo::hexDigitValue(data_[pos_]);
            if (d < 0) break;
            value = value * 16 + d;
            ++digits;
            ++pos_;
        }
        if (digits < 2) lossy_ = true; // "\\'" without its two hex digits
        if (digits == 0) return;
        textByte(static_cast<unsigned char>(value), true);
    }

    void controlWord(const WordInfo& info, std::optional<int> param)
    {
        const int p = param.value_or(1);
        if (info.word != Word::Binary && info.word != Word::Unicode) skipFallback_ = 0;
        if (stack_.empty()) return;
        // Points into stack_. No case below pushes or pops, so it stays valid to the end of the
        // switch.
        State& s = top();
        switch (info.word) {
        case Word::FontTable:
            if (s.dest != Dest::Skip) s.dest = Dest::FontTable;
            break;
        case Word::ColorTable:
            if (s.dest != Dest::Skip) s.dest = Dest::ColorTable;
            // A colour table starts with nothing collected, whatever an earlier one left
            // unfinished.
            colorPart_ = {};
            break;
        case Word::SkipDestination: s.dest = Dest::Skip; break;
        case Word::Bold: s.bold = p != 0; break;
        case Word::Plain:
            s.bold = false;
            s.color = -1;
            s.font = -1;
            s.halfPoints = kDefaultHalfPoints;
            break;
        case Word::Color: s.color = std::max(0, p); break;
        case Word::Font:
            if (s.dest == Dest::FontTable) {
                // Inside the font table \f opens the next entry, so the one before it is stored
                // first, in case its ";" is missing.
                commitFontName();
                fontNumber_ = std::max(0, p);
                fontCharset_ = -1;
                fontCodePage_ = 0;
            } else {
                s.font = std::max(0, p);
            }
            break;
        case Word::FontSize: s.halfPoints = p > 0 ? std::min(p, 3276) : kDefaultHalfPoints; break;
        case Word::Red:
        case Word::Green:
        case Word::Blue:
            if (s.dest == Dest::ColorTable) {
                const int channel = info.word == Word::Red ? 0 : info.word == Word::Green ? 1 : 2;
                colorPart_.rgb[channel] = std::clamp(p, 0, 255);
                // Tells an entry that names black (0, 0, 0) from an empty one, which means the
                // automatic colour.
                colorPart_.set = true;
            }
            break;
        case Word::DefaultFont: defaultFont_ = std::max(0, p); break;
        case Word::CodePage: documentCodePage_ = p > 0 ? p : kDefaultCodePage; break;
        // For these words the character field of the table carries the code page.
        case Word::Charset: documentCodePage_ = info.character; break;
        case Word::FontCharset:
            if (s.dest == Dest::FontTable) fontCharset_ = p;
            break;
        case Word::FontCodePage:
            if (s.dest == Dest::FontTable) fontCodePage_ = p;
            break;
        case Word::UnicodeSkip: s.uc = std::clamp(p, 0, 16); break;
        case Word::Unicode:
            // Without a number there is no character, and so no fallback to skip either.
            if (!param) break;
            textChar(char16_t(*param < 0 ? *param + 65536 : *param)); // wraps what is out of range
            skipFallback_ = s.uc;
            break;
        // A missing or negative length counts as 0 and one past the end stops there, so pos_ does
        // not leave the data.
        case Word::Binary:
            // Raw bytes follow; they are data, never text or syntax.
            pos_ += std::min<qsizetype>(std::max(0, param.value_or(0)), data_.size() - pos_);
            break;
        case Word::Par: paragraph(); break;
        case Word::Tab:
        case Word::Cell: textChar(u'\t'); break;
        case Word::Char: textChar(info.character); break;
        }
    }

    // An escaped byte is always text: "\\'3b" is a semicolon within a font name. Bytes
    // are decoded in runs, in the code page of their font, once the run ends.
    void textByte(unsigned char byte, bool escaped = false)
    {
        // Comes before all else: a fallback byte counts whether it is bare or escaped, and an
        // escaped one counts once.
        if (skipFallback_ > 0) {
            --skipFallback_;
            return;
        }
        if (stack_.empty()) return;
        const Dest dest = top().dest;
        if (dest == Dest::ColorTable) {
            // The ";" ends an entry, and an empty entry is stored too, or the later numbers would
            // shift. "{\colortbl ;\red255\green0\blue0;}" gives an empty entry 0 and red as entry
            // 1, which \cf1 then finds.
            if (byte == ';' && !escaped) {
                if (colors_.size() < kMaxColors)
                    colors_.push_back(colorPart_.set ? std::optional<QRgb>(
                                          qRgb(colorPart_.rgb[0], colorPart_.rgb[1], colorPart_.rgb[2]))
                                                     : std::nullopt);
                colorPart_ = {};
            }
            return;
        }
        if (dest == Dest::FontTable && byte == ';' && !escaped) {
            commitFontName();
            return;
        }
        if (dest == Dest::Skip) return;
        if (byte < 0x20 && byte != '\t') {
            lossy_ = true; // control bytes are junk here
            return;
        }
        // Plain ASCII skips the converter, but only with nothing waiting. Behind a waiting byte it
        // may be the second half of a character: in code page 932 the bytes 83 5C are one
        // character, although 5C alone is a backslash.
        if (pendingBytes_.isEmpty() && byte < 0x80) {
            addChar(byte);
            return;
        }
        const int page = codePageOf(top());
        // One run of bytes is decoded in one code page, so a change of page ends the run.
        if (!pendingBytes_.isEmpty() && page != pendingPage_) flushBytes();
        pendingPage_ = page;
        pendingBytes_ += char(byte);
    }

    void flushBytes()
    {
        if (pendingBytes_.isEmpty()) return;
        QString text;
        converter_.decode(pendingPage_, pendingBytes_, text, lossy_);
        pendingBytes_.clear();
        for (QChar c : std::as_const(text)) addChar(c.unicode());
    }

    // A font the table does not hold takes the document's code page. Within the font table, the
    // entry being read decides how its own name is decoded.
    int codePageOf(const State& s) const
    {
        if (s.dest == Dest::FontTable) return pageOf(fontCharset_, fontCodePage_);
        const auto font = fonts_.constFind(s.font < 0 ? defaultFont_ : s.font);
        return font == fonts_.constEnd() ? documentCodePage_ : pageOf(font->charset, font->codePage);
    }

    int pageOf(int charset, int codePage) const
    {
        // An explicit \cpg wins over the character set. Set 128 gives page 932; set 0 is not
        // listed and takes the document's page.
        if (codePage > 0) return codePage;
        for (const auto& [set, page] : kCharsetCodePages)
            if (set == charset) return page;
        return documentCodePage_;
    }

    void textChar(char16_t c)
    {
        // Waiting bytes stand in front of this character in the text and must go in first.
        flushBytes();
        if (stack_.empty()) return;
        if (top().dest == Dest::FontTable || top().dest == Dest::Text) addChar(c);
    }

    // Takes one UTF-16 unit into the font name or the current run. Needs a group on the stack,
    // which its callers see to.
    void addChar(char16_t c)
    {
        State& s = top();
        if (s.dest == Dest::FontTable) {
            if (fontName_.size() < kMaxFontName) fontName_ += QChar(c);
            return;
        }
        if (s.dest != Dest::Text) return;
        // The line break of an earlier \par is made now that text follows it. For "a\par b\par"
        // the block for b is inserted when b arrives, and the last mark stays pending, which
        // leaves two lines.
        if (pendingParagraph_) {
            flush();
            cursor_.insertBlock();
            pendingParagraph_ = false;
        }
        const Style style = styleOf(s);
        // The run goes in before its style is replaced, so each insertion has one format.
        if (!(style == runStyle_) && !run_.isEmpty()) flush();
        runStyle_ = style;
        run_ += QChar(c);
    }

    void paragraph()
    {
        flushBytes();
        skipFallback_ = 0;
        if (stack_.empty() || top().dest != Dest::Text) return;
        // Has to come first: the check for an empty line below looks at the block's length in the
        // document, where a waiting run does not count yet. With "a\par\par b", the first mark
        // stays pending, the second inserts the empty line in its own look, and b then opens the
        // third.
        flush();
        // An empty line takes the look in force at its mark.
        const QTextCharFormat mark = formatOf(styleOf(top()));
        if (pendingParagraph_) cursor_.insertBlock(cursor_.blockFormat(), mark);
        else if (cursor_.block().length() <= 1) cursor_.setBlockCharFormat(mark);
        // The last paragraph mark of a document ends it and makes no empty line.
        pendingParagraph_ = true;
    }

    void commitFontName()
    {
        // The rest of the name is decoded while the entry is still current, before its fields are
        // cleared.
        flushBytes();
        const QString name = fontName_.trimmed();
        // Nothing is stored before the first \f, nor for an entry with no name, character set or
        // page; a second call for the same entry therefore changes nothing. A number used again
        // replaces the earlier font.
        if (fontNumber_ >= 0 && (!name.isEmpty() || fontCharset_ >= 0 || fontCodePage_ > 0)
            && fonts_.size() < kMaxFonts)
            fonts_.insert(fontNumber_, {name, fontCharset_, fontCodePage_});
        fontName_.clear();
        fontCharset_ = -1;
        fontCodePage_ = 0;
    }

    void flush()
    {
        if (run_.isEmpty()) return;
        sanitize(run_);
        cursor_.insertText(run_, formatOf(runStyle_));
        run_.clear();
    }

    // Characters that would upset the document structure, and lone surrogates.
    void sanitize(QString& text)
    {
        // Compared at the end to see whether anything was replaced. A U+FFFD that was already in
        // the text is no loss by this measure.
        const QString before = text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (isStructureChar(c)) {
                text[i] = QChar(0xFFFD);
            } else if (QChar::isHighSurrogate(c)) {
                if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) ++i;
                else text[i] = QChar(0xFFFD);
            } else if (QChar::isLowSurrogate(c)) {
                text[i] = QChar(0xFFFD);
            }
        }
        lossy_ = lossy_ || text != before;
    }

    QTextCharFormat formatOf(const Style& style)
    {
        QTextCharFormat format;
        // The weight is set for normal text too, so every run states its own.
        format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
        // An empty entry (the usual first one) is the automatic colour.
        if (style.color >= 0 && style.color < int(colors_.size()) && colors_[style.color])
            format.setForeground(QColor::fromRgb(*colors_[style.color]));
        // Without this option family and size stay unset, and the text takes the document's
        // default font.
        if (options_.fonts) {
            const auto font = fonts_.constFind(style.font);
            if (font != fonts_.constEnd() && !font->name.isEmpty()) format.setFontFamilies({font->name});
            format.setFontPointSize(style.halfPoints / 2.0);
        }
        return format;
    }

    // A paragraph mark still pending is dropped here on purpose, which is how the last \par makes
    // no empty line.
    void finish()
    {
        flushBytes();
        flush();
    }

    // The document's group has closed: what follows it, but for blanks and the NUL a
    // rich edit control writes, is lost.
    void end()
    {
        // Stops at the first byte that is not filler; one is enough to report a loss.
        for (qsizetype i = pos_; i < data_.size() && !lossy_; ++i) {
            const char c = data_[i];
            lossy_ = !(c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\0');
        }
        // No bytes wait at this point: pop decoded them while their group was still on the stack,
        // which addChar relies on.
        finish();
    }

    struct ColorPart {
        int rgb[3] = {0, 0, 0};
        bool set = false;
    };

    const QByteArray& data_;
    QTextCursor cursor_;
    const RtfReadOptions& options_;
    qsizetype pos_ = 0;
    std::vector<State> stack_;
    std::size_t overflow_ = 0;
    struct Font {
        QString name;
        int charset = -1;
        int codePage = 0;
    };

    int skipFallback_ = 0;
    int documentCodePage_ = kDefaultCodePage;
    int defaultFont_ = 0;
    QHash<int, Font> fonts_;
    // -1 until the font table names its first font.
    int fontNumber_ = -1;
    int fontCharset_ = -1; // of the font table entry being read
    int fontCodePage_ = 0;
    QString fontName_;
    QByteArray pendingBytes_; // text bytes not yet decoded
    int pendingPage_ = kDefaultCodePage;
    CodePageConverter converter_;
    bool lossy_ = false;
    // Indexed by the number of \cf; an entry without a value is the automatic colour.
    std::vector<std::optional<QRgb>> colors_;
    ColorPart colorPart_;
    QString run_;
    Style runStyle_{false, 0, 0, kDefaultHalfPoints};
    // A paragraph mark was read, but the block it starts has not been inserted.
    bool pendingParagraph_ = false;
};

// Runs a replacement of the whole content as one step that cannot be undone.
template <typename Fill>
void replaceContent(QTextDocument& document, Fill&& fill)
{
    const bool undo = document.isUndoRedoEnabled();
    // Switching undo off also discards the history. RichEdit::onContentsChange tells a load from
    // an outside insertion by this state.
    document.setUndoRedoEnabled(false);
    {
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        // One block is left after the removal and keeps the look of the old text, so both its
        // format and the cursor's are reset.
        cursor.setBlockCharFormat(QTextCharFormat());
        cursor.setCharFormat(QTextCharFormat());
        fill();
        // The block is closed while undo is still off, because the document reports the change at
        // this point.
        cursor.endEditBlock();
    }
    document.setUndoRedoEnabled(undo);
}

} // namespace

QByteArray writeRtf(const QTextDocument& document) { return RtfWriter(document).write(); }

// Looks at the first bytes only, so a leading blank or byte order mark makes the data plain text.
bool isRtf(const QByteArray& data) { return data.startsWith("{\\rtf"); }

void readRtf(const QByteArray& data, QTextDocument& document, const RtfReadOptions& options, bool* lossy)
{
    replaceContent(document, [&] {
        // Made inside the callback, when the document is already empty, so that its cursor starts
        // at position 0.
        RtfReader reader(data, document, options);
        reader.read();
        if (lossy) *lossy = reader.lossy();
    });
}

namespace {

// Bytes no text file holds: a file with them is something else shown as text.
bool looksLikeText(QByteArrayView bytes)
{
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes from 0x20 up pass, whatever their encoding. The answer only feeds lossy; the text
        // is loaded either way.
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != '\v' && b != 0x1A) return false;
    }
    return true;
}

} // namespace

void readPlainText(const QByteArray& data, QTextDocument& document, const QTextCharFormat& format, bool* lossy)
{
    QByteArrayView bytes(data);
    // The UTF-8 byte order mark is not text and would otherwise stand as an invisible first
    // character.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    if (lossy) *lossy = !looksLikeText(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // A single invalid sequence switches the whole file to Latin-1, which has a character for
    // every byte. A lone E9 byte then reads as U+00E9.
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    // Pairs go first; replacing the lone "\r" earlier would make two line breaks of each pair.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // Characters the document would take for structure.
    for (QChar& c : text) {
        if (isStructureChar(c.unicode())) {
            c = QChar(0xFFFD);
            if (lossy) *lossy = true;
        }
    }
    replaceContent(document, [&] {
        QTextCursor cursor(&document);
        // Splitting gives at least one line, and text that ends in a line break keeps an empty
        // last line: "a\n" gives two blocks, unlike a final \par in RTF.
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) cursor.insertBlock();
            cursor.insertText(lines[i], format);
        }
    });
}

// Returns whether the data was RTF, not whether reading it went well; lossy tells that.
bool readRichOrPlain(const QByteArray& data, QTextDocument& document, const RtfReadOptions& options, bool* lossy)
{
    if (isRtf(data)) {
        readRtf(data, document, options, lossy);
        return true;
    }
    readPlainText(data, document, options.plainTextFormat, lossy);
    return false;
}

bool saveRtfFile(const QString& fileName, const QTextDocument& document, QString* errorText)
{
    const QByteArray data = writeRtf(document);
    // A pad that is as it was read costs no write and no flush to disk.
    const FileContents old = readRegularFile(fileName, kMaxWorkspaceFileBytes);
    // A file that is missing, unreadable or different goes on to the write, whose result is then
    // the answer.
    if (old.status == FileContents::Read && old.data == data) return true;
    return writeFileDurably(fileName, data, errorText);
}

bool loadRichOrPlainFile(const QString& fileName, QTextDocument& document, const RtfReadOptions& options,
                         QString* errorText, bool* lossy)
{
    const FileContents file = readRegularFile(fileName, kMaxWorkspaceFileBytes);
    // Checked before the document is touched, so a failed load leaves its content as it was, and
    // lossy is not set.
    if (file.status != FileContents::Read) {
        if (errorText)
            *errorText =
                file.status == FileContents::Missing ? QStringLiteral("No such file or directory") : file.error;
        return false;
    }
    readRichOrPlain(file.data, document, options, lossy);
    return true;
}

} // namespace platform
