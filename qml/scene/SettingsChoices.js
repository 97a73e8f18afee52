.pragma library

// The choices of the settings page. Regions by their number, named by the text ids the location
// line uses; languages by locale (every language the program carries, of which the page offers
// those the region keeps), named in their own language.

var korea = 0

var regions = [
    { number: 1, textId: "LID_PI_10101_02" },
    { number: 2, textId: "LID_PI_10101_06" },
    { number: 14, textId: "LID_PI_10101_22" },
    { number: 8, textId: "LID_PI_10101_03" },
    { number: 3, textId: "LID_PI_10101_04" },
    { number: 4, textId: "LID_PI_10101_12" },
    { number: 5, textId: "LID_PI_10101_11" },
    { number: 9, textId: "LID_PI_10101_05" },
    { number: 10, textId: "LID_PI_10101_19" },
    { number: 0, textId: "LID_PI_10101_07" },
    { number: 11, textId: "LID_PI_10101_18" },
    { number: 12, textId: "LID_PI_10101_20" },
    { number: 13, textId: "LID_PI_10101_21" },
    { number: 6, textId: "LID_PI_10101_08" },
    { number: 7, textId: "LID_PI_10101_01" }
]

var languages = [
    { locale: "en_US", name: "English (US)" },
    { locale: "en_UK", name: "English (UK)" },
    { locale: "ar_ME", name: "العربية" },
    { locale: "bg_BG", name: "Български" },
    { locale: "cs_CZ", name: "Čeština" },
    { locale: "da_DK", name: "Dansk" },
    { locale: "de_DE", name: "Deutsch" },
    { locale: "el_GR", name: "Ελληνικά" },
    { locale: "es_EU", name: "Español" },
    { locale: "es_MX", name: "Español (México)" },
    { locale: "et_EE", name: "Eesti" },
    { locale: "fi_FI", name: "Suomi" },
    { locale: "fr_CA", name: "Français (Canada)" },
    { locale: "fr_EU", name: "Français" },
    { locale: "he_IL", name: "עברית" },
    { locale: "hr_HR", name: "Hrvatski" },
    { locale: "hu_HU", name: "Magyar" },
    { locale: "id_ID", name: "Bahasa Indonesia" },
    { locale: "it_IT", name: "Italiano" },
    { locale: "ja_JP", name: "日本語" },
    { locale: "ko_KR", name: "한국어" },
    { locale: "lt_LT", name: "Lietuvių" },
    { locale: "lv_LV", name: "Latviešu" },
    { locale: "nb_NO", name: "Norsk bokmål" },
    { locale: "nl_NL", name: "Nederlands" },
    { locale: "pl_PL", name: "Polski" },
    { locale: "pt_PT", name: "Português" },
    { locale: "ro_RO", name: "Română" },
    { locale: "ru_RU", name: "Русский" },
    { locale: "sk_SK", name: "Slovenčina" },
    { locale: "sl_SI", name: "Slovenščina" },
    { locale: "sv_SE", name: "Svenska" },
    { locale: "tr_TR", name: "Türkçe" },
    { locale: "uk_UA", name: "Українська" }
]

function regionIndex(number) {
    for (var i = 0; i < regions.length; ++i)
        if (regions[i].number === number) return i
    return -1
}

// The row of `locale` in `list` (entries of `languages`); -1 when it is not there.
function languageIndexIn(list, locale) {
    for (var i = 0; i < list.length; ++i)
        if (list[i].locale === locale) return i
    return -1
}
