// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <memory>
#include <opencv2/core.hpp>
#include <vector>

namespace ocr {

// Tells Simplified from Traditional Chinese by the glyphs on the page, not by the models'
// confidence: each model reads the other's characters confidently as its own (the
// Traditional one reads 这个 as 這個 at 94). Where a character has two forms, the one drawn
// on the page is the one whose rendering resembles it.
class ChineseVariantJudge {
public:
    enum class Variant { Unknown, Simplified, Traditional };

    // A character as a model read it, and the middle of where it read it in the page's
    // pixels. A model's boxes for single characters are rough, so the judge looks around it.
    struct Character {
        char32_t code = 0;
        cv::Point centre;
    };

    ChineseVariantJudge();
    ~ChineseVariantJudge();
    ChineseVariantJudge(const ChineseVariantJudge&) = delete;
    ChineseVariantJudge& operator=(const ChineseVariantJudge&) = delete;

    // Which form the characters read in page (8-bit gray, dark text on light) are drawn in:
    // the one most of those with two forms look like. Unknown when none tells, when they
    // are split evenly, or when the system has no Chinese font or conversion table to
    // compare with.
    Variant judge(const cv::Mat& page, const std::vector<Character>& read);
    // Lets go of the font, the conversion tables and the glyphs drawn; the next judgement
    // starts them again.
    void release();

private:
    struct Forms;
    std::unique_ptr<Forms> forms; // started on first use
    bool tried = false;
};

} // namespace ocr
