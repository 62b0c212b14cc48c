// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RtfStream.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A document as "B#ffff00: 7|n:auto" per line: bold (B) or not (n), the colour
// (auto when none), and the text of each run; lines joined by "\n".
std::string Describe(const QTextDocument& doc, bool fonts = false)
{
    // A fragment is a stretch of text with one character format, so any difference in format
    // splits a run and shows up as an extra "|". The separator goes before every block but the
    // first: an empty document gives "", and a trailing empty line shows as a final "\n".
    QString out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block != doc.begin()) out += u'\n';
        bool first = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (!first) out += u'|';
            first = false;
            out += cf.fontWeight() >= QFont::Bold ? u'B' : u'n';
            // The property is tested rather than the colour because an unset foreground still
            // returns a brush with a colour, which would make automatic text look like explicit
            // black.
            out += cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color().name() : QString("auto");
            // A size that was not set prints as 0 and a missing family as nothing, so
            // "nauto//15:b" means no family at 15 points.
            if (fonts) out += QString("/%1/%2").arg(cf.fontFamilies().toStringList().join(",")).arg(cf.fontPointSize());
            out += u':' + f.text();
        }
    }
    return out.toStdString();
}

// A pad-like document: lines of runs with colour and boldness.
void AddRun(QTextCursor& cursor, const QString& text, QColor color, bool bold)
{
    QTextCharFormat f;
    // An invalid QColor leaves the foreground property unset, which Describe prints as "auto".
    if (color.isValid()) f.setForeground(color);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    cursor.insertText(text, f);
}

// A QByteArray made from a bare literal ends at its first NUL, so a case that has to carry a NUL
// must pass an explicit length.
struct ReadCase {
    const char* name;
    QByteArray rtf;
    const char* expected;
};

TEST(RtfRead, Dialects)
{
    const ReadCase cases[] = {
        {"rich edit control",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}}\r\n"
         "{\\colortbl ;\\red255\\green255\\blue255;\\red255\\green255\\blue0;}\r\n"
         "\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs20 3+4\\par\r\n\\cf2  7\\par\r\n\\cf1 a=5\\par\r\n}\r\n\0",
         "B#ffffff:3+4\nB#ffff00: 7\nB#ffffff:a=5"},
        {"automatic colour and plain",
         "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 red\\cf0 auto\\cf1\\b x\\plain y\\b\\cf7 z}",
         "n#ff0000:red|nauto:auto|B#ff0000:x|nauto:y|Bauto:z"},
        {"escapes", "{\\rtf1 a\\\\b\\{c\\}d\\'e9\\u8364?\\u-10179?\\u-8704?x\\~y\\_z}",
         "nauto:a\\b{c}d\u00e9\u20ac\U0001F600x\u00a0y\u2011z"},
        {"code page 1252", "{\\rtf1\\ansi\\ansicpg1252 \\'80\\'93\\'9F\\'FF}", "nauto:\u20ac\u201c\u0178\u00ff"},
        {"fallback of two", "{\\rtf1\\uc2\\u8364\\'80\\'80x{\\uc0\\u8364 y}\\u8364??z}", "nauto:\u20acx\u20acy\u20acz"},
        {"fallback ends at a group", "{\\rtf1\\uc3\\u8364?{\\b x}}", "nauto:\u20ac|Bauto:x"},
        {"style sheet, info and ignorable destinations",
         "{\\rtf1{\\stylesheet{\\s0\\snext0 Normal;}{\\*\\cs10 Default;}}{\\info{\\title T}{\\author A}"
         "{\\creatim\\yr2020}}{\\*\\generator Gen 1.0;}{\\*\\unknownthing junk {nested}}text}",
         "nauto:text"},
        {"word processor run attributes",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman{\\*\\panose 02020603050405020304};}}"
         "\\pard\\plain\\ltrpar\\s0\\rtlch\\af0\\afs24\\alang1025\\ltrch\\loch\\hich\\dbch\\f0\\fs24\\lang2057 "
         "Hello\\par}",
         "nauto:Hello"},
        {"binary data", QByteArray("{\\rtf1 a{\\*\\blipuid 1}{\\pict\\pngblip\\bin5 {}}\\x}b}"), "nauto:ab"},
        {"binary data in text", QByteArray("{\\rtf1 a\\bin3 }}}b}"), "nauto:ab"},
        {"picture hex data", "{\\rtf1 a{\\pict\\wmetafile8\\picw10\\pich10 0102abcdef\r\n0304}b}", "nauto:ab"},
        {"shape with picture", "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip 89}}{\\nonshppict{\\pict 00}}b}", "nauto:ab"},
        {"field result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} end}", "nauto:link end"},
        {"object", "{\\rtf1 a{\\object\\objemb{\\*\\objclass X}{\\*\\objdata 0102}{\\result b}}c}", "nauto:ac"},
        {"header and footnote", "{\\rtf1{\\header head}a{\\footnote note}b}", "nauto:ab"},
        {"final paragraph mark ends the document", "{\\rtf1 a\\par}", "nauto:a"},
        {"empty last line", "{\\rtf1 a\\par\\par}", "nauto:a\n"},
        {"no paragraph mark", "{\\rtf1 a\\par b}", "nauto:a\nnauto:b"},
        {"line and tab", "{\\rtf1 a\\tab b\\line c\\cell d\\row}", "nauto:a\tb\nnauto:c\td"},
        {"escaped line end is a paragraph", "{\\rtf1 a\\\nb\\\r\nc}", "nauto:a\nnauto:b\nnauto:c"},
        {"raw line ends are not text", "{\\rtf1 a\r\nb\nc}", "nauto:abc"},
        {"blank after a control word belongs to it", "{\\rtf1\\b  x\\b0\ty}", "Bauto: x|nauto:\ty"},
        {"special characters", "{\\rtf1\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
         "nauto:\u2014\u2013\u2022\u2018\u2019\u201c\u201d"},
        {"list text is not doubled", "{\\rtf1{\\listtext\\'b7\\tab}item{\\*\\listpicture x}}", "nauto:item"},
        {"bookmarks", "{\\rtf1 a{\\*\\bkmkstart m}b{\\*\\bkmkend m}c}", "nauto:abc"},
        {"empty", "{\\rtf1}", ""},
        {"only a paragraph mark", "{\\rtf1\\par}", ""},
        {"text after the document", "{\\rtf1 a}b", "nauto:a"},
    };
    for (const ReadCase& c : cases) {
        QTextDocument doc;
        // ASSERT leaves the whole test at the first case not recognised as RTF, while the EXPECT
        // below lets the remaining cases run.
        ASSERT_TRUE(isRtf(c.rtf)) << c.name;
        readRtf(c.rtf, doc, {false, {}});
        EXPECT_EQ(Describe(doc), c.expected) << c.name;
    }
}

// Bytes of other scripts, as the rich edit control writes them in the code page of
// the font's character set (the document's code page when the set has none).
TEST(RtfRead, CodePages)
{
    // The text under test uses font 1 with the given character set, then the document goes back to
    // font 0. The first blank after \f0 ends the control word and the second is text, so these
    // cases end in " ok", which also shows that the switch back leaves the following text intact.
    const auto font = [](const char* charset, const QByteArray& text) {
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}{\\f1\\fnil\\fcharset"
               + QByteArray(charset) + " Verdana;}}\\f1 " + text + "\\f0  ok}";
    };
    const ReadCase cases[] = {
        {"Cyrillic", font("204", "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2"), "\u041f\u0440\u0438\u0432\u0435\u0442 ok"},
        {"Greek", font("161", "\\'e1\\'e2\\'e3"), "\u03b1\u03b2\u03b3 ok"},
        {"Turkish", font("162", "\\'f0\\'fd\\'fe"), "\u011f\u0131\u015f ok"},
        {"Hebrew", font("177", "\\'f9\\'ec\\'e5\\'ed"), "\u05e9\u05dc\u05d5\u05dd ok"},
        {"Arabic", font("178", "\\'d3\\'e1\\'c7\\'e3"), "\u0633\u0644\u0627\u0645 ok"},
        {"Baltic", font("186", "\\'e0\\'e8"), "\u0105\u010d ok"},
        {"Vietnamese", font("163", "\\'e0\\'f5"), "\u00e0\u01a1 ok"},
        {"Thai", font("222", "\\'ca\\'c7\\'d1\\'ca\\'b4\\'d5"), "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 ok"},
        {"Central European", font("238", "\\'9a\\'e8"), "\u0161\u010d ok"},
        // A lead byte takes the next byte, escaped or not, as its second.
        {"Japanese", font("128", "\\'82\\'a0\\'83\\\\\\'93\\'fa\\'96\\'7b"), "\u3042\u30bd\u65e5\u672c ok"},
        {"simplified Chinese", font("134", "\\'c4\\'e3\\'ba\\'c3"), "\u4f60\u597d ok"},
        {"Korean", font("129", "\\'c7\\'d1"), "\ud55c ok"},
        {"traditional Chinese", font("136", "\\'a4\\'a4\\'a4\\'e5"), "\u4e2d\u6587 ok"},
        {"double-byte fallback of a Unicode character", font("128", "\\uc2\\u12354\\'82\\'a0x"), "\u3042x ok"},
        {"ANSI set follows the document", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 A;}}\\f0\\'cf}",
         "\u041f"},
        {"document code page without a font table", "{\\rtf1\\ansi\\ansicpg1253 \\'e1}", "\u03b1"},
        {"code page of the font", "{\\rtf1{\\fonttbl{\\f0\\fcharset0\\cpg1251 A;}}\\f0\\'cf}", "\u041f"},
        {"default font", "{\\rtf1\\deff1{\\fonttbl{\\f1\\fcharset204 A;}}\\'cf}", "\u041f"},
        {"unknown code page reads as 1252", "{\\rtf1\\ansi\\ansicpg99999 \\'80\\'e9}", "\u20ac\u00e9"},
        {"code page 1252", "{\\rtf1\\ansi\\ansicpg1252 \\'80\\'93\\'9F\\'FF}", "\u20ac\u201c\u0178\u00ff"},
        {"raw bytes", "{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0}", "\u041f\u0440"},
    };
    for (const ReadCase& c : cases) {
        QTextDocument doc;
        // Starts as true so that the check below also proves that readRtf sets the flag when
        // nothing was lost.
        bool lossy = true;
        readRtf(c.rtf, doc, {false, {}}, &lossy);
        EXPECT_EQ(doc.toPlainText().toStdString(), c.expected) << c.name;
        EXPECT_FALSE(lossy) << c.name;
        // What was read is what a save writes.
        QTextDocument again;
        readRtf(writeRtf(doc), again);
        EXPECT_EQ(again.toPlainText().toStdString(), c.expected) << c.name;
    }
    QTextDocument doc;
    // The name's bytes C0 F0 E8 E0 EB are Cyrillic under character set 204, although the document
    // names no code page. The 12 is the size a run gets when no \fs was given.
    readRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}}\\f0 x}", doc);
    EXPECT_EQ(Describe(doc, true), "nauto/\u0410\u0440\u0438\u0430\u043b/12:x") << "font names are in their code page";
}

TEST(RtfRead, ColourZeroIsAutomaticOnlyWhenTheFirstEntryIsEmpty)
{
    // An empty entry before the first ";" makes \cf0 automatic. With red as entry 0, \cf0 means
    // red, yet text before any \cf and text after \plain stay automatic, so "no colour chosen" has
    // to be kept apart from "colour 0".
    const ReadCase cases[] = {
        {"empty first entry", "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 red\\cf0 auto}",
         "n#ff0000:red|nauto:auto"},
        {"first entry of its own",
         "{\\rtf1{\\colortbl\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\cf0 red\\cf1 blue}",
         "n#ff0000:red|n#0000ff:blue"},
        {"no colour given", "{\\rtf1{\\colortbl\\red255\\green0\\blue0;}plain\\cf0 red\\plain plain}",
         "nauto:plain|n#ff0000:red|nauto:plain"},
    };
    for (const ReadCase& c : cases) {
        QTextDocument doc;
        readRtf(c.rtf, doc, {false, {}});
        EXPECT_EQ(Describe(doc), c.expected) << c.name;
        QTextDocument again;
        // The colours are compared and not their numbers, because a saved table begins with an
        // empty entry and so can number them differently from the source.
        readRtf(writeRtf(doc), again, {false, {}});
        EXPECT_EQ(Describe(again), c.expected) << c.name << ": the save keeps the colour";
    }
}

TEST(RtfRead, ReportsWhatItCouldNotRead)
{
    QTextDocument written;
    QTextCursor cursor(&written);
    AddRun(cursor, "3+4 \u00e9\u20ac\U0001F600", Qt::white, true);
    // Content skipped on purpose, such as pictures, objects and unknown \* groups, does not count
    // as loss, nor do a line end and a NUL after the last brace; real text there does. The literal
    // after \x01 is split because a hex escape would otherwise take the following "b" as another
    // digit.
    const std::pair<QByteArray, bool> cases[] = {
        {writeRtf(written), false},
        {QByteArray("{\\rtf1\\ansi{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 a\\par}\r\n") + '\0', false},
        {"{\\rtf1{\\*\\unknown x}{\\pict 0102}{\\object{\\result r}}a}", false},
        {"{\\rtf1\\b hello", true}, // cut short
        {"{\\rtf1 a\\'zzb}", true}, // bad hex
        {"{\\rtf1 a\\'4}", true},
        {"{\\rtf1 a}}}b", true},                         // text after the document
        {"{\\rtf1\\ansi\\ansicpg1252 \\'81}", true},     // a byte 1252 does not map
        {"{\\rtf1\\ansi\\ansicpg932 \\'82\\par}", true}, // a lead byte alone
        {QByteArray("{\\rtf1 a\x01"
                    "b}"),
         true},
        {"{\\rtf1\\u-10179?a}", true}, // a lone surrogate
    };
    for (const auto& [rtf, expected] : cases) {
        QTextDocument doc;
        // Starting from the opposite of the expected value makes the check fail if the call leaves
        // the flag untouched.
        bool lossy = !expected;
        readRichOrPlain(rtf, doc, {}, &lossy);
        EXPECT_EQ(lossy, expected) << rtf.toStdString();
    }
    // clang-format off
    const std::pair<QByteArray, bool> plain[] = {
        {"1+1\r\n 2\n", false}, {"caf\xe9\f", false}, {"\xEF\xBB\xBF" "caf\xC3\xA9", false},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true}, {"a\x02", true},
    };
    // clang-format on
    for (const auto& [text, expected] : plain) {
        QTextDocument doc;
        bool lossy = !expected;
        // False means the bytes were taken as plain text. Line ends, a form feed, a byte order
        // mark and a Latin-1 byte such as E9 lose nothing, while control bytes such as 02 or those
        // in a PNG header are reported as loss.
        EXPECT_FALSE(readRichOrPlain(text, doc, {}, &lossy));
        EXPECT_EQ(lossy, expected) << text.toStdString();
    }
}

TEST(RtfRead, FontsAndSizes)
{
    // \fs counts half points, so 30 is 15 points. \f9 is not in the table and gives an empty
    // family but keeps the size; \plain goes back to the \deff1 font at 12 points. The escaped
    // \'3b is a semicolon inside the name and does not end it, and "Bare" is an entry without a
    // group of its own. \fs99999 is held at 1638 points and \fs0 falls back to 12.
    const QByteArray rtf = "{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1\\fswiss \\'c4rial\\'3b x;}\\f2 Bare}"
                           "\\f0\\fs30 a\\f9 b\\plain c\\f2\\fs99999 d\\fs0 e}";
    QTextDocument doc;
    readRtf(rtf, doc);
    EXPECT_EQ(Describe(doc, true), "nauto/Arial/15:a|nauto//15:b|nauto/\u00c4rial; x/12:c|nauto/Bare/1638:d|"
                                   "nauto/Bare/12:e");
}

TEST(RtfRead, MalformedInputEndsQuietly)
{
    // Far more levels than a call stack would be likely to hold if the reader recursed once per
    // group.
    const QByteArray deep(200000, '{');
    // After a bad \' the characters that follow stay as text, so "\'zzb" gives "zzb", while a \'
    // cut off by the end gives nothing. A \bin longer than the input takes all the rest, which is
    // why "z" is missing. The structure characters are U+FDD0 (-560 plus 65536), U+2029 and
    // U+FFFC, which QTextDocument uses itself for the start of a frame, the end of a block and an
    // inline object, so they must arrive as U+FFFD.
    const ReadCase cases[] = {
        {"truncated", "{\\rtf1\\b hello", "Bauto:hello"},
        {"truncated in a control word", "{\\rtf1 a\\pa", "nauto:a"},
        {"truncated after backslash", "{\\rtf1 a\\", "nauto:a"},
        {"truncated hex", "{\\rtf1 a\\'", "nauto:a"},
        {"bad hex", "{\\rtf1 a\\'zzb\\'4", "nauto:azzb"},
        {"extra closing braces", "{\\rtf1 a}}}b", "nauto:a"},
        {"deep nesting", "{\\rtf1 " + deep + "x" + QByteArray(200000, '}') + "y}", "nauto:xy"},
        {"deep nesting, never closed", "{\\rtf1 " + deep + "x", "nauto:x"},
        {"nesting keeps state past the limit",
         "{\\rtf1 " + QByteArray(1500, '{') + "\\b x" + QByteArray(1500, '}') + "y}", "Bauto:x|nauto:y"},
        {"huge parameters",
         "{\\rtf1\\fs99999999999999999999\\cf-99999999999\\f99999999999\\uc99999999 "
         "\\u99999999999?\\u-99999999999?x\\b99999999999999 y\\bin99999999999999 z}",
         "nauto:\uffff\ufffd|Bauto:y"},
        {"unicode without a number", "{\\rtf1 a\\u b\\u-c}", "nauto:ab-c"},
        {"negative binary length", "{\\rtf1 a\\bin-5 b}", "nauto:ab"},
        {"long control word", "{\\rtf1\\" + QByteArray(100000, 'x') + " a}", "nauto:a"},
        {"huge colour table", "{\\rtf1{\\colortbl " + QByteArray(100000, ';') + "}\\cf99999 a}", "nauto:a"},
        {"lone surrogates", "{\\rtf1\\u-10179?a\\u-8704?}", "nauto:\ufffda\ufffd"},
        {"structure characters", "{\\rtf1\\u-560?\\u8233?\\u65532?a}", "nauto:\ufffd\ufffd\ufffda"},
        {"NUL and control bytes",
         QByteArray("{\\rtf1 a\0b\x01"
                    "c}",
                    12),
         "nauto:abc"},
        {"star alone", "{\\rtf1{\\*}a{\\* b}c}", "nauto:ac"},
        {"only the header", "{\\rtf", ""},
    };
    for (const ReadCase& c : cases) {
        QTextDocument doc;
        readRtf(c.rtf, doc, {false, {}});
        EXPECT_EQ(Describe(doc), c.expected) << c.name;
    }
}

TEST(RtfRead, BinaryJunkNeverCrashes)
{
    // A fixed seed and wrapping unsigned arithmetic give the same bytes on every run, so a failure
    // can be reproduced.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        QByteArray junk = "{\\rtf1";
        for (int i = 0; i < 2000; ++i) {
            seed = seed * 1103515245u + 12345u;
            static const char alphabet[] = "{}\\\\\\'*abcu0123456789- ;\x80\xff\n";
            junk += (seed >> 16) % 3 == 0 ? char(seed >> 24) : alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        QTextDocument doc;
        readRtf(junk, doc);
    }
    // Getting here is the whole check: the junk has no expected text, so nothing is compared.
    SUCCEED();
}

TEST(RtfWrite, RoundTripKeepsTextColoursAndBoldness)
{
    // The runs below set no font of their own, so the writer has to take family and size from the
    // document's default font. Its 10 points appear as \fs20 in the output.
    QTextDocument doc;
    QFont font("DejaVu Sans");
    font.setPointSize(10);
    doc.setDefaultFont(font);
    QTextCursor cursor(&doc);
    AddRun(cursor, "3+4", Qt::white, true);
    cursor.insertBlock();
    AddRun(cursor, " 7", Qt::yellow, true);
    cursor.insertBlock();
    AddRun(cursor, "sin(", QColor(0xFF, 0x00, 0x00), true);
    AddRun(cursor, "\\{x};\t\u00e9\u20ac\u0085\U0001F600\u00a0", Qt::white, false);
    AddRun(cursor, "auto", QColor(), true);
    cursor.insertBlock();
    cursor.insertBlock();

    const QByteArray rtf = writeRtf(doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Sans;}}"));
    // Colours are numbered in order of first use: white 1, yellow 2, red 3. The empty entry 0 is
    // what lets \cf0 stand for the automatic colour of the last run.
    EXPECT_TRUE(
        rtf.contains("{\\colortbl ;\\red255\\green255\\blue255;\\red255\\green255\\blue0;\\red255\\green0\\blue0;}"));
    // The second line carries just \cf2, as font, size and boldness have not changed since the
    // first. The blank that ends \cf2 is followed by the text's own blank, and without the first
    // one the reader would eat the second.
    EXPECT_TRUE(rtf.contains("\\f0\\fs20\\b\\cf1 3+4\\par\n\\cf2  7\\par"));
    EXPECT_TRUE(rtf.contains("\\b0\\cf1 \\\\\\{x\\};\\tab \\'e9\\u8364?\\u133?\\u-10179?\\u-8704?\\'a0\\b\\cf0 auto"));

    QTextDocument back;
    readRtf(rtf, back);
    // Comparing the two descriptions checks text, colours and boldness in one go; Describe leaves
    // out fonts by default, so these are checked separately below.
    EXPECT_EQ(Describe(back), Describe(doc));
    EXPECT_EQ(back.blockCount(), 5);
    EXPECT_EQ(back.begin().begin().fragment().charFormat().fontFamilies().toStringList(), QStringList{"DejaVu Sans"});
    EXPECT_EQ(back.begin().begin().fragment().charFormat().fontPointSize(), 10);

    QTextDocument empty;
    QTextDocument emptyBack;
    readRtf(writeRtf(empty), emptyBack);
    EXPECT_EQ(emptyBack.toPlainText(), "");
}

TEST(RtfWrite, EmptyLinesKeepTheLookTypingStartsWith)
{
    // An empty line has no fragment to hold a format. Its look lives in the block's character
    // format, which is what typing there starts with, so a save that looked at fragments alone
    // would lose it.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat typed;
    typed.setForeground(QColor(Qt::white));
    typed.setFontWeight(QFont::Bold);
    // The first block already exists and needs its format set in place; the later ones get theirs
    // through insertBlock.
    cursor.setBlockCharFormat(typed);
    cursor.insertBlock(QTextBlockFormat(), typed);
    AddRun(cursor, " 7", Qt::yellow, true);
    QTextCharFormat grey = typed;
    grey.setForeground(QColor(Qt::gray));
    grey.setFontWeight(QFont::Normal);
    cursor.insertBlock(QTextBlockFormat(), grey);
    cursor.insertBlock(QTextBlockFormat(), typed);

    QTextDocument back;
    readRtf(writeRtf(doc), back);
    ASSERT_EQ(back.blockCount(), 4);
    auto look = [](const QTextBlock& block) {
        const QTextCharFormat f = block.charFormat();
        return f.foreground().color().name() + (f.fontWeight() >= QFont::Bold ? " bold" : " normal");
    };
    const QStringList expected{"#ffffff bold", "", "#a0a0a4 normal", "#ffffff bold"};
    for (int line : {0, 2, 3}) EXPECT_EQ(look(back.findBlockByNumber(line)), expected[line]) << line;
    // Describe sees fragments alone, so the three empty lines show as bare line breaks and the
    // formats checked above add no text.
    EXPECT_EQ(Describe(back), "\nB#ffff00: 7\n\n");

    // The look in force at an empty line's mark, as other writers put it.
    readRtf("{\\rtf1{\\colortbl ;\\red255\\green255\\blue0;\\red255\\green255\\blue255;}\\b\\cf1  7\\par\\cf2\\par}",
            back);
    ASSERT_EQ(back.blockCount(), 2);
    EXPECT_EQ(look(back.findBlockByNumber(1)), "#ffffff bold");
}

TEST(RtfRead, ReplacesTheContentAndStartsTheUndoHistoryAfresh)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText("old text");
    // Makes sure there is a history to lose; otherwise the check after the read would pass without
    // proving anything.
    ASSERT_TRUE(doc.isUndoAvailable());
    readRichOrPlain("{\\rtf1 new}", doc);
    EXPECT_EQ(doc.toPlainText(), "new");
    EXPECT_FALSE(doc.isUndoAvailable());
    // Turning undo off is a way to clear the history, and a reader that does so must turn it on
    // again or later edits could not be undone.
    EXPECT_TRUE(doc.isUndoRedoEnabled());
}

TEST(RtfRead, PlainTextFallback)
{
    // CR LF and a lone CR both become "\n", and a byte order mark is dropped. E9 alone is not
    // valid UTF-8, so that text is read as Latin-1. The header has to be complete and at the very
    // start: "{\rt" or a leading blank makes the data plain text, braces and all. The NUL case
    // passes its length of 5 so that the bytes after "nul" are kept, and the NUL becomes U+FFFD.
    const std::pair<QByteArray, const char*> cases[] = {
        {"3+4\n 7\n", "3+4\n 7\n"},
        {"a\r\nb\rc", "a\nb\nc"},
        {"\xEF\xBB\xBFutf \xC3\xA9", "utf \u00e9"},
        {"latin \xE9", "latin \u00e9"},
        {"{\\rt not rtf", "{\\rt not rtf"},
        {" {\\rtf1 leading blank}", " {\\rtf1 leading blank}"},
        {QByteArray("nul\0x", 5), "nul\ufffdx"},
        {"", ""},
    };
    QTextCharFormat plain;
    plain.setForeground(Qt::green);
    for (const auto& [data, text] : cases) {
        QTextDocument doc;
        // The format passed here must reach the inserted text, since plain text has no colours of
        // its own.
        EXPECT_FALSE(readRichOrPlain(data, doc, {false, plain}));
        EXPECT_EQ(doc.toPlainText().toStdString(), text);
        // An empty document has no fragment in its first block, so there is nothing to
        // dereference.
        if (!data.isEmpty()) {
            EXPECT_EQ(doc.begin().begin().fragment().charFormat().foreground().color(), QColor(Qt::green));
        }
    }
}

TEST(RtfFile, SaveIsAtomicAndKeepsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zembocalc.wrk");
    {
        // The inner scope closes the file, so its content is written out before the save replaces
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // Read back instead of reusing the flags set above, because Qt can report more flags than were
    // set, such as those for the current user.
    const QFile::Permissions before = QFile::permissions(path);
    QTextDocument doc;
    QTextCursor(&doc).insertText("saved");
    ASSERT_TRUE(saveRtfFile(path, doc));
    EXPECT_EQ(QFile::permissions(path), before);

    QTextDocument back;
    QString reason;
    ASSERT_TRUE(loadRichOrPlainFile(path, back, {}, &reason));
    EXPECT_EQ(back.toPlainText(), "saved");

    // The directory does not exist, so no file can be created there; the save must return false
    // and give a reason.
    EXPECT_FALSE(saveRtfFile(dir.filePath("missing/zembocalc.wrk"), doc, &reason));
    EXPECT_FALSE(reason.isEmpty());
    // Cleared so that the next check cannot pass on the text left by the failed save.
    reason.clear();
    EXPECT_FALSE(loadRichOrPlainFile(dir.filePath("missing.wrk"), back, {}, &reason));
    EXPECT_FALSE(reason.isEmpty());
    // A failed load must leave the document as it was, so the file has to be opened before the old
    // content is replaced.
    EXPECT_EQ(back.toPlainText(), "saved");
}

} // namespace
