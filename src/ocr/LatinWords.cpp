// SPDX-License-Identifier: Apache-2.0
#include "LatinWords.h"

#include "ocr/LatinLetters.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <map>

namespace ocr::latin {

namespace {

struct Words {
    const char* model;
    const char* words; // space-separated, lower case, marks taken off
};

// A few dozen of each language's commonest words. A word several languages share counts
// for each of them by a share: "de" says little, "und" much.
constexpr Words kWords[] = {
    {"eng", "a i the and of to is for with you your that this are be it from or by at an as not "
            "have will can all was were has been which their they we our more about"},
    {"deu", "und der die das den dem des ist nicht mit sie ein eine einen einem wird werden "
            "auf von zu zum zur sich auch bitte oder wenn noch nach bei alle kann ihre ihr wir "
            "ich es im sind haben hat wurde uber fur"},
    {"fra", "le la les des du et est une un pour pas que qui dans sur avec ce cette vous nous "
            "sont ses son au aux ne plus par votre vos leur mais ou tout"},
    {"spa", "el la los las de del y que en es un una por para con no se su sus al lo como esta "
            "este mas pero donde todo ya muy"},
    {"por", "o a os as de do da dos das e que em um uma para com nao se no na por mais ao seu "
            "sua esta voce ja foi sao"},
    {"ita", "il lo la i gli le di del della delle e che in un una per con non si da al alla "
            "sono piu anche perche cosi gia questo questa"},
    {"nld", "de het een en van is dat die niet op te voor met zijn wordt aan er ook om bij of "
            "naar uw je we wij hebben deze"},
    {"pol", "i w z na sie nie do jest to ze o dla od po jak ale czy tak przez lub oraz sa juz "
            "jako tylko"},
    {"ces", "a v se na je ze s z do o k to jsou byl byla bylo pro jako ale nebo by jak tak po "
            "od uz jsem tyto tento tato"},
    {"tur", "ve bir bu da de ile icin gibi daha en cok ne mi var yok olarak ama veya"},
    {"vie", "cua va cac co la nhung mot duoc trong cho khong nay voi de da nguoi thanh cong "
            "dung nhieu viet tieng den khi nhap dang cai dat bao mat rieng tu quyen tai lieu moi "
            "ban gan day luu thoat chuong trinh hien thi chon tep xem tim kiem tao xoa doi ten "
            "tin nhan gui ra vao len lai rat cung nhu nao sau truoc ngay"},
    {"dan", "og i det at en den til er som pa de med af for ikke der var sig men et har om vi"},
    {"nor", "og i det at en den til er som pa de med av for ikke der var seg men et har om vi"},
    {"swe", "och i att det som en pa ar av for med till den har de inte om ett men var sig"},
    {"fin", "ja on ei se etta han oli ovat mutta kun niin tai myos kanssa tama"},
    {"isl", "og a i ad er sem um til ekki vid med en var thad"},
};

// The word's share of each language that uses it.
const QHash<QString, QList<const char*>>& languagesByWord() {
    static const QHash<QString, QList<const char*>> table = [] {
        QHash<QString, QList<const char*>> byWord;
        for (const Words& language : kWords) {
            for (const QString& word :
                 QString::fromLatin1(language.words).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                byWord[word].append(language.model);
        }
        return byWord;
    }();
    return table;
}

// Evidence below this (a word of one language alone, or more words shared) is not enough,
// and neither is a single word; the language must also hold twice the evidence of the next.
constexpr double kLeast = 1;
constexpr double kAhead = 2;

} // namespace

QString languageOfWords(const QString& text) {
    const QHash<QString, QList<const char*>>& byWord = languagesByWord();
    std::map<QString, double> evidence;
    std::map<QString, int> distinct;
    QSet<QString> seen;
    // Words as a language spells them: letters, with punctuation only around them. An
    // address ("example.com") or a shortcut ("Ctrl+O") is no word; of "l'hôtel" or
    // "trent'anni" the word after the apostrophe counts.
    for (QString word : folded(text).toLower().split(QRegularExpression(QStringLiteral("\\s+")),
                                                     Qt::SkipEmptyParts)) {
        qsizetype first = 0, last = word.size() - 1;
        while (first <= last && !word[first].isLetter())
            ++first;
        while (last >= first && !word[last].isLetter())
            --last;
        word = word.mid(first, last - first + 1);
        word = word.mid(word.lastIndexOf(QLatin1Char('\'')) + 1);
        if (word.isEmpty() ||
            !std::all_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        const auto found = byWord.constFind(word);
        if (found == byWord.constEnd())
            continue;
        const bool fresh = !seen.contains(word);
        seen.insert(word);
        for (const char* model : *found) {
            evidence[QString::fromLatin1(model)] += 1.0 / double(found->size());
            distinct[QString::fromLatin1(model)] += fresh ? 1 : 0;
        }
    }
    QString best;
    double most = 0, next = 0;
    for (const auto& [model, weight] : evidence) {
        if (weight > most) {
            next = most;
            most = weight;
            best = model;
        } else if (weight > next) {
            next = weight;
        }
    }
    if (most < kLeast || most < kAhead * next || distinct[best] < 2)
        return {};
    return best;
}

} // namespace ocr::latin
