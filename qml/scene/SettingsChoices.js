.pragma library

// The choices of the settings page. Regions by their number, with the names the location line
// uses; languages by locale (every language the program carries), named in their own language.

var korea = 0

var regions = [
    { number: 1, name: "United States" },
    { number: 2, name: "Canada" },
    { number: 14, name: "Mexico" },
    { number: 8, name: "Brazil" },
    { number: 3, name: "Europe" },
    { number: 4, name: "Russia" },
    { number: 5, name: "Turkiye" },
    { number: 9, name: "Middle East" },
    { number: 10, name: "India" },
    { number: 0, name: "South Korea" },
    { number: 11, name: "Japan" },
    { number: 12, name: "Singapore" },
    { number: 13, name: "Indonesia" },
    { number: 6, name: "Australia" },
    { number: 7, name: "New Zealand" }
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

function languageIndex(locale) {
    for (var i = 0; i < languages.length; ++i)
        if (languages[i].locale === locale) return i
    return -1
}
