// SPDX-License-Identifier: Apache-2.0
#include "ChineseVariant.h"

#include "ocr/PageBands.h"

#include <QChar>
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <map>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include FT_FREETYPE_H

namespace ocr {

namespace {

// A character with two forms counts for the one its drawing resembles (normalised
// correlation, -1 to 1) at least this well, and this much better than the other: the form
// drawn scores 0.6-0.95 in the same font, 0.5-0.9 in another, the other form 0.0-0.6. A
// misread character (the Japanese model reads Simplified ones as others) resembles neither.
constexpr double kResembles = 0.5;
constexpr double kClearlyCloser = 0.05;
// A character's cell on the page is searched this many row heights either side of where the
// model put it: its boxes for single characters are off by up to a character.
constexpr double kSearchRowHeights = 2.5;
// The parts of a character are gathered into one cell while they span no more than about a
// square of the row's height (Chinese characters are as wide as they are high).
constexpr double kCellWidth = 1.05;
// Enough characters to tell; more only cost time.
constexpr int kEnoughVotes = 24;
// The size glyphs are rendered at, in pixels, before being scaled to a cell.
constexpr int kGlyphPixels = 64;
// Glyphs kept for the next image, some 10 kB each: the characters of a few pages of text.
constexpr std::size_t kGlyphsKept = 500;

// Ink (1) on paper (0), cropped to the ink's bounding box; empty when there is none.
cv::Mat inkOf(const cv::Mat& ink) {
    std::vector<cv::Point> points;
    cv::findNonZero(ink > 0.25, points);
    if (points.empty())
        return {};
    return ink(cv::boundingRect(points)).clone();
}

double correlation(const cv::Mat& a, const cv::Mat& b) {
    cv::Scalar meanA, deviationA, meanB, deviationB;
    cv::meanStdDev(a, meanA, deviationA);
    cv::meanStdDev(b, meanB, deviationB);
    if (deviationA[0] < 1e-6 || deviationB[0] < 1e-6)
        return 0;
    return cv::mean((a - meanA[0]).mul(b - meanB[0]))[0] / (deviationA[0] * deviationB[0]);
}

// The characters of a row of page: its pieces of ink, left to right, gathered while they
// span no more than a square.
std::vector<cv::Rect> cellsOf(const cv::Mat& page, const cv::Range& row) {
    const cv::Mat band = page.rowRange(row);
    cv::Mat ink;
    cv::threshold(band, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8);
    std::vector<cv::Rect> pieces;
    for (int i = 1; i < count; ++i) {
        pieces.emplace_back(
            stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP) + row.start,
            stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const cv::Rect& a, const cv::Rect& b) { return a.x < b.x; });
    std::vector<cv::Rect> cells;
    for (const cv::Rect& piece : pieces) {
        if (!cells.empty() && (cells.back() | piece).width <= kCellWidth * row.size())
            cells.back() |= piece;
        else
            cells.push_back(piece);
    }
    return cells;
}

} // namespace

// The table of the two forms and a Chinese font to draw them with.
struct ChineseVariantJudge::Forms {
    std::unique_ptr<icu::Transliterator> toSimplified, toTraditional;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::map<char32_t, std::pair<char32_t, char32_t>> pairs; // simplified, traditional
    std::map<char32_t, cv::Mat> glyphs;

    ~Forms() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    static char32_t converted(icu::Transliterator& to, char32_t code) {
        icu::UnicodeString text{UChar32(code)};
        to.transliterate(text);
        return text.countChar32() == 1 ? char32_t(text.char32At(0)) : 0;
    }

    // The character's two forms, or nothing when it has one.
    std::optional<std::pair<char32_t, char32_t>> formsOf(char32_t code) {
        auto found = pairs.find(code);
        if (found == pairs.end()) {
            std::pair<char32_t, char32_t> both{converted(*toSimplified, code),
                                               converted(*toTraditional, code)};
            const bool han = both.first && both.second &&
                             QChar::script(both.first) == QChar::Script_Han &&
                             QChar::script(both.second) == QChar::Script_Han;
            if (!han || both.first == both.second)
                both = {0, 0};
            found = pairs.emplace(code, both).first;
        }
        if (!found->second.first)
            return std::nullopt;
        return found->second;
    }

    // The character drawn in the font, as ink cropped to its bounding box.
    const cv::Mat& glyph(char32_t code) {
        auto found = glyphs.find(code);
        if (found != glyphs.end())
            return found->second;
        if (glyphs.size() >= kGlyphsKept)
            glyphs.clear();
        cv::Mat ink;
        if (FT_Get_Char_Index(face, code) != 0 && FT_Load_Char(face, code, FT_LOAD_RENDER) == 0 &&
            face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const cv::Mat gray(int(bitmap.rows), int(bitmap.width), CV_8U, bitmap.buffer,
                               std::size_t(std::abs(bitmap.pitch)));
            cv::Mat scaled;
            gray.convertTo(scaled, CV_32F, 1.0 / 255);
            ink = inkOf(scaled);
        }
        return glyphs.emplace(code, ink).first->second;
    }
};

namespace {

// A font for Chinese that draws both forms, as the system would choose it.
std::optional<std::pair<std::string, int>> chineseFont() {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    if (!pattern)
        return std::nullopt;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;
    std::optional<std::pair<std::string, int>> font;
    FcChar8* file = nullptr;
    FcCharSet* characters = nullptr;
    int index = 0;
    // 这 and 這: the same word in its two forms.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch &&
        FcCharSetHasChar(characters, 0x8FD9) && FcCharSetHasChar(characters, 0x9019)) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        font = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
    }
    FcPatternDestroy(match);
    return font;
}

} // namespace

ChineseVariantJudge::ChineseVariantJudge() = default;
ChineseVariantJudge::~ChineseVariantJudge() = default;

void ChineseVariantJudge::release() {
    forms.reset();
    tried = false;
}

ChineseVariantJudge::Variant ChineseVariantJudge::judge(const cv::Mat& page,
                                                        const std::vector<Character>& read) {
    if (!tried) {
        tried = true;
        auto started = std::make_unique<Forms>();
        UErrorCode status = U_ZERO_ERROR;
        started->toSimplified.reset(
            icu::Transliterator::createInstance("Hant-Hans", UTRANS_FORWARD, status));
        started->toTraditional.reset(
            icu::Transliterator::createInstance("Hans-Hant", UTRANS_FORWARD, status));
        const auto font = chineseFont();
        if (U_SUCCESS(status) && started->toSimplified && started->toTraditional && font &&
            FT_Init_FreeType(&started->library) == 0 &&
            FT_New_Face(started->library, font->first.c_str(), font->second, &started->face) == 0 &&
            FT_Set_Pixel_Sizes(started->face, 0, kGlyphPixels) == 0)
            forms = std::move(started);
    }
    if (!forms || page.empty() || page.type() != CV_8UC1)
        return Variant::Unknown;

    const std::vector<cv::Range> rows = bands::inkRows(page);
    std::map<std::size_t, std::vector<cv::Rect>> cells; // by row, found when needed
    cv::Mat ink;
    page.convertTo(ink, CV_32F, -1.0 / 255, 1.0);
    int simplified = 0, traditional = 0;
    for (const Character& character : read) {
        if (simplified + traditional >= kEnoughVotes)
            break;
        const auto both = forms->formsOf(character.code);
        if (!both)
            continue;
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const cv::Range& r) {
            return r.start <= character.centre.y && character.centre.y < r.end;
        });
        if (row == rows.end())
            continue;
        const std::size_t at = std::size_t(row - rows.begin());
        if (!cells.count(at))
            cells[at] = cellsOf(page, *row);
        // Copies: drawing the second may make room by dropping the first.
        const cv::Mat first = forms->glyph(both->first);
        const cv::Mat second = forms->glyph(both->second);
        if (first.empty() || second.empty())
            continue;
        const int height = row->size();
        double asSimplified = -1, asTraditional = -1;
        for (const cv::Rect& cell : cells[at]) {
            // Narrower cells are punctuation or a part of a character.
            if (cell.width < height / 3 ||
                std::abs(cell.x + cell.width / 2 - character.centre.x) > kSearchRowHeights * height)
                continue;
            const cv::Mat drawn = inkOf(ink(cell));
            if (drawn.rows < 3 || drawn.cols < 3)
                continue;
            cv::Mat scaled;
            cv::resize(first, scaled, drawn.size(), 0, 0, cv::INTER_AREA);
            asSimplified = std::max(asSimplified, correlation(drawn, scaled));
            cv::resize(second, scaled, drawn.size(), 0, 0, cv::INTER_AREA);
            asTraditional = std::max(asTraditional, correlation(drawn, scaled));
        }
        if (asTraditional >= kResembles && asTraditional > asSimplified + kClearlyCloser)
            ++traditional;
        else if (asSimplified >= kResembles && asSimplified > asTraditional + kClearlyCloser)
            ++simplified;
    }
    if (simplified == traditional)
        return Variant::Unknown;
    return simplified > traditional ? Variant::Simplified : Variant::Traditional;
}

} // namespace ocr
