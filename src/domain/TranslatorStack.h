#pragma once

#include <QString>
#include <QTranslator>

// The program's installed translations, in two layers: English beneath, the current language's
// on top, so an id the language lacks shows its English text rather than the id. The application
// engine's language switch calls it; announcing the change is the caller's. GUI thread only.
class TranslatorStack {
public:
    static constexpr const char* ENGLISH = "en_US";

    // What a language switch put in place.
    struct Switch {
        QString language; // the language whose texts now show
        bool substituted; // not the one asked for: the caller stores it as the current language
    };

    // The message file of a locale is `prefix` + locale + ".qm"; the program's are in the
    // resources under ":/translations/" (initTranslationResources).
    explicit TranslatorStack(QString prefix = QStringLiteral(":/translations/navi_"));
    // Removes both layers from the application.
    ~TranslatorStack();
    TranslatorStack(TranslatorStack const&) = delete;
    TranslatorStack& operator=(TranslatorStack const&) = delete;

    QString path(QString const& locale) const;
    // Whether the message file of `locale` is there.
    bool exists(QString const& locale) const;

    // Takes the current language's layer off the application; English stays.
    void removeLanguage();
    // Puts `locale`'s translation on top of English (loading English first when it is not
    // installed yet). False, logged as an error with the path, when the file is missing or is
    // not a message file: English alone is then in use. English's own load failure is logged
    // too; for "en_US" it is the result.
    bool install(QString const& locale);

    // Switches to `lang`. A language without a message file is replaced by `regionDefault`, the
    // default language of the current region (empty when the region has none), and without that
    // by English; a language whose file does not load shows in English.
    Switch switchLanguage(QString const& lang, QString const& regionDefault);

private:
    bool load(QTranslator& translator, QString const& locale);
    bool installEnglish();

    QString mPrefix;
    QTranslator mEnglish;
    QTranslator mLanguage;
    bool mEnglishInstalled = false;
    bool mLanguageInstalled = false;
};

// Registers the program's message files, ":/translations/navi_<locale>.qm", with the resource
// system; called once before the first language switch.
void initTranslationResources();
