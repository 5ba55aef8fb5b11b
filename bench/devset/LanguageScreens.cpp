// SPDX-License-Identifier: Apache-2.0
// Latin languages with their own letters, and regions that mix scripts line by line.
#include "devset/Screens.h"

namespace {

const QColor kInk(0x24, 0x1f, 0x31);
const QColor kLightInk(0xde, 0xdd, 0xda);

// name becomes the suffix of the screen name after the family and a dash, and each entry of lines
// becomes one drawn line.
struct Text {
    QString name;
    QStringList lines;
};

// Lines in a plain window, light or dark, at a font size and scale.
Screen lines(const QString& name, const QString& family, const QStringList& text, int size,
             int scale, bool dark, const QString& font = "DejaVu Sans") {
    // The window is sized from the widest line measured in this font: its advance plus 40, for the
    // x of 20 on the left and the same again on the right.
    const QFont f = pixelFont(font, size);
    const QFontMetrics metrics(f);
    int width = 0;
    for (const QString& line : text)
        width = std::max(width, metrics.horizontalAdvance(line));
    // Integer arithmetic gives the line step. For size 14 it is 14*8/5 + 2 = 22 + 2 = 24. Three
    // lines then give a height of 3*24 + 24 = 96.
    const int step = size * 8 / 5 + 2;
    Canvas c({width + 40, int(text.size()) * step + 24}, scale,
             dark ? QColor(0x24, 0x24, 0x24) : QColor(0xfa, 0xfa, 0xfa));
    // The first baseline sits at 12 + size + 2, which is 28 for size 14. Later baselines follow
    // one step apart, 52 and 76 in the three-line case, leaving 20 below the last.
    int y = 12 + size + 2;
    for (const QString& line : text) {
        c.text(20, y, line, f, dark ? kLightInk : kInk);
        y += step;
    }
    return c.finish(name, family);
}

// Each entry becomes one screen of family "accented" through screensOf, named from the family and
// the key, such as "accented-deu". Its theme, size and scale come from its position in this list,
// so reordering entries changes how each is drawn.
const std::vector<Text> kAccented = {
    {"deu",
     {"Größe und Gewicht der Sendung prüfen", "Die Straße wird übermorgen gesperrt.",
      "Schließen Sie alle Fenster, bevor Sie fortfahren."}},
    {"fra",
     {"Paramètres de sécurité et aperçu des données", "Le cœur a ses raisons que la raison ignore.",
      "Ça déménage à l'hôtel de Noël, près du château."}},
    {"spa",
     {"¿Dónde está la estación de tren?", "¡Año nuevo, vida nueva!",
      "Configuración de la contraseña y señal"}},
    {"por",
     {"Configurações de segurança e conexão", "A informação não está disponível.",
      "Você já viu as opções avançadas?"}},
    {"ita",
     {"Perché è così difficile?", "Più di trent'anni fa la città era già lì.",
      "Impostazioni di visualizzazione e qualità"}},
    {"nld",
     {"Eén ogenblik, de configuratie wordt geüpdatet.",
      "Wij hebben ideeën voor het financiële rapport.", "Zoekresultaten voor cafés in België"}},
    {"pol",
     {"Zażółć gęślą jaźń", "Ustawienia prywatności i bezpieczeństwa",
      "Żółty źrebak łączy się z łąką."}},
    {"ces",
     {"Příliš žluťoučký kůň úpěl ďábelské ódy.", "Nastavení účtu a zabezpečení",
      "Soubor byl úspěšně uložen."}},
    {"tur",
     {"Şifrenizi değiştirmek için buraya tıklayın.",
      "Güncellemeler İstanbul sunucusundan indiriliyor.", "Çalışma saatleri ve güvenlik ayarları"}},
    {"nordic",
     {"Växjö är en stad i Småland.", "Rødgrød med fløde på æblekage.",
      "Blåbærsyltetøy og ørret til frokost.", "Hyvää päivää, äiti ja isä.",
      "Þú færð ókeypis aðgang í dag."}},
    {"vie",
     {"Tiếng Việt có nhiều dấu thanh.", "Cài đặt quyền riêng tư và bảo mật",
      "Người dùng đã đăng nhập thành công."}},
    {"ces-dialog",
     {"Opravdu chcete smazat tyto soubory?", "Změny nebudou uloženy.",
      "Zrušit nebo pokračovat v úpravách"}},
    {"pol-menu",
     {"Otwórz ostatnio używane pliki", "Zapisz jako nową wersję",
      "Zakończ pracę i wyłącz komputer"}},
    {"tur-settings",
     {"Bildirimleri göster ve sesleri aç", "Güç tasarrufu modunu kullanın",
      "Dosyaları otomatik olarak yedekle"}},
    {"vie-menu", {"Mở tệp gần đây", "Lưu tài liệu dưới dạng bản mới", "Thoát khỏi chương trình"}},
};

// Latin-script languages without a model of their own among the installed ones: only the
// model of every Latin language reads their letters. Kept out of the development set, to
// check that what is tuned on it holds for languages it never shows.
const std::vector<Text> kOtherLatin = {
    {"ron",
     {"Setările de confidențialitate și securitate", "Fișierul a fost salvat în dosarul țintă.",
      "Închideți toate ferestrele înainte să continuați."}},
    {"hun",
     {"Árvíztűrő tükörfúrógép", "A beállítások mentése sikeres volt.",
      "Biztosan törölni szeretné ezeket a fájlokat?"}},
    {"slk",
     {"Nastavenia súkromia a zabezpečenia", "Kŕdeľ ďatľov učí koňa žrať kôru.",
      "Súbor bol úspešne uložený."}},
    {"hrv",
     {"Postavke privatnosti i sigurnosti", "Želite li spremiti promjene prije zatvaranja?",
      "Đurđica je kupila ćevape i čokoladu."}},
    {"cat",
     {"Configuració de la privadesa i la seguretat", "El fitxer s'ha desat correctament.",
      "Col·lecció de cançons i pel·lícules"}},
    {"lit",
     {"Privatumo ir saugos nustatymai", "Failas sėkmingai išsaugotas.",
      "Ar tikrai norite ištrinti šiuos failus?"}},
    {"est",
     {"Privaatsuse ja turvalisuse seaded", "Kas soovite enne sulgemist muudatused salvestada?",
      "Jõulude ööl sõin šokolaadi ja küpsiseid."}},
    {"lav",
     {"Privātuma un drošības iestatījumi", "Fails ir veiksmīgi saglabāts.",
      "Vai tiešām vēlaties dzēst šos failus?"}},
    {"slv",
     {"Nastavitve zasebnosti in varnosti", "Datoteka je bila uspešno shranjena.",
      "Ali želite shraniti spremembe pred zaprtjem?"}},
    {"sqi",
     {"Cilësimet e privatësisë dhe sigurisë", "Skedari u ruajt me sukses.",
      "Dëshironi të mbyllni të gjitha dritaret?"}},
    {"glg",
     {"Configuración de privacidade e seguranza", "O ficheiro gardouse correctamente.",
      "Queres pechar todas as xanelas?"}},
    {"ind",
     {"Pengaturan privasi dan keamanan", "Berkas berhasil disimpan.",
      "Apakah Anda yakin ingin menghapus berkas ini?"}},
};

// Size, theme and scale cycle with the position i over periods of 3, 4 and 5. Entry 3 gets size
// 13, dark and scale 1, and entry 4 gets size 14, light and scale 2. Names take no "@2x" suffix
// here, unlike the hand-made screens. Every screen uses the default DejaVu Sans font.
std::vector<Screen> screensOf(const std::vector<Text>& texts, const QString& family) {
    std::vector<Screen> screens;
    int i = 0;
    for (const Text& t : texts) {
        // Sizes, themes and scales vary over the languages, as screens do.
        const int size = 13 + i % 3;
        const bool dark = i % 4 == 3;
        const int scale = i % 5 == 4 ? 2 : 1;
        screens.push_back(lines(family + "-" + t.name, family, t.lines, size, scale, dark));
        ++i;
    }
    return screens;
}

} // namespace

std::vector<Screen> accentedScreens() {
    return screensOf(kAccented, "accented");
}

// This runs the same generator as accentedScreens, so its entries share the same size, theme and
// scale cycle by position: "hrv" at index 3 is dark, and "cat" at index 4 is drawn at scale 2.
std::vector<Screen> otherLatinScreens() {
    return screensOf(kOtherLatin, "other-latin");
}

// Eight screens of family "mixed". Most draw their CJK and Cyrillic lines in the default DejaVu
// Sans, and only mixed-chi-eng passes a CJK font. mixed-jpn-eng@2x is the only one at scale 2, and
// its name carries the suffix.
std::vector<Screen> mixedScriptScreens() {
    std::vector<Screen> screens;
    screens.push_back(lines("mixed-four", "mixed",
                            {"Настройки сохранены успешно", "请打开设置窗口并选择语言",
                             "ファイルを保存しました。", "Größe der Datei: 24 MB"},
                            16, 1, false));
    screens.push_back(lines("mixed-eng-chi", "mixed",
                            {"Recent documents", "最近打开的文件和文件夹"}, 15, 1, false));
    screens.push_back(lines("mixed-eng-chi-dark", "mixed",
                            {"Search results for the whole library", "搜索结果共有十二条记录"}, 14,
                            1, true));
    screens.push_back(lines("mixed-eng-rus", "mixed",
                            {"Release notes", "Исправлены ошибки при сохранении файлов.",
                             "Добавлена поддержка новых форматов."},
                            14, 1, false));
    screens.push_back(lines("mixed-jpn-eng@2x", "mixed",
                            {"Settings", "表示言語を日本語に変更します", "Language and region"}, 14,
                            2, false));
    screens.push_back(lines("mixed-kor-eng", "mixed",
                            {"Downloads", "파일을 다운로드하고 있습니다", "3 of 5 files complete"},
                            15, 1, false));
    screens.push_back(lines("mixed-chi-eng", "mixed",
                            {"下载管理", "Downloads folder is almost full", "清理旧文件以释放空间"},
                            15, 1, false, "Noto Sans CJK SC"));
    screens.push_back(lines("mixed-menu-eng-jpn", "mixed",
                            {"Open", "開く", "Save as", "名前を付けて保存", "Print", "印刷"}, 14, 1,
                            true));
    return screens;
}

// Six kana screens. The two at scale 2 carry "@2x" in their names, and only the last two pass the
// Noto Sans CJK JP font; the rest use DejaVu Sans.
std::vector<Screen> kanaScreens() {
    std::vector<Screen> screens;
    screens.push_back(lines("kana-menu", "kana",
                            {"ファイル", "エディット", "ビュー", "ウィンドウ", "ヘルプ"}, 14, 1,
                            false));
    screens.push_back(lines(
        "kana-sidebar", "kana",
        {"ホーム", "ダウンロード", "ドキュメント", "ピクチャ", "ミュージック", "ビデオ", "ゴミ箱"},
        14, 1, true));
    screens.push_back(lines("kana-settings@2x", "kana",
                            {"ネットワーク", "ブルートゥース", "ディスプレイ", "サウンド",
                             "プライバシーとセキュリティ"},
                            13, 2, false));
    screens.push_back(lines("kana-toolbar", "kana",
                            {"コピー", "ペースト", "キャンセル", "アップデートを確認"}, 13, 1,
                            false));
    screens.push_back(lines("kana-dialog", "kana",
                            {"ファイルを開く", "最近使ったファイル", "ダウンロード", "デスクトップ",
                             "すべてのファイル", "キャンセル"},
                            15, 1, false, "Noto Sans CJK JP"));
    screens.push_back(lines("kana-tabs-dark@2x", "kana",
                            {"一般", "アカウント", "通知", "プライバシー", "詳細設定"}, 13, 2, true,
                            "Noto Sans CJK JP"));
    return screens;
}

// These share the family "furniture-cjk" with cjkPunctuation in the furniture screens, so a family
// tally combines them.
std::vector<Screen> cjkPunctuationScreens() {
    std::vector<Screen> screens;
    screens.push_back(lines(
        "cjk-punctuation-jpn", "furniture-cjk",
        {"注意：ファイルは保存されました。", "「設定」を開いてください。", "（全三ページ）次へ？"},
        16, 1, false, "Noto Sans CJK JP"));
    screens.push_back(lines("cjk-punctuation-sim-dark", "furniture-cjk",
                            {"提示：请选择一个文件！", "文件名（不含扩展名）；", "确定要删除吗？"},
                            15, 1, true, "Noto Sans CJK SC"));
    return screens;
}
