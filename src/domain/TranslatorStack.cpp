/*
 * Puts message files on the application as translators: English once, to stay until destruction,
 * and above it at most one other language, which is taken off before the next is loaded.
 * switchLanguage settles on a locale and passes it to install, which uses load for either layer.
 * The two installed flags record what is in place, so that removal undoes only what was done.
 */
#include "domain/TranslatorStack.h"

#include "core/log/Log.h"

#include <QCoreApplication>
#include <QFileInfo>

TranslatorStack::TranslatorStack(QString prefix) : mPrefix(std::move(prefix)) {}

TranslatorStack::~TranslatorStack()
{
    removeLanguage();
    if (mEnglishInstalled) QCoreApplication::removeTranslator(&mEnglish);
}

QString TranslatorStack::path(QString const& locale) const
{
    return mPrefix + locale + QStringLiteral(".qm");
}

bool TranslatorStack::exists(QString const& locale) const
{
    return QFileInfo(path(locale)).isFile();
}

void TranslatorStack::removeLanguage()
{
    if (!mLanguageInstalled) return;
    QCoreApplication::removeTranslator(&mLanguage);
    mLanguageInstalled = false;
}

bool TranslatorStack::install(QString const& locale)
{
    // The old layer leaves before anything is loaded, so a failure below cannot leave the previous
    // language showing.
    removeLanguage();
    const bool english = installEnglish();
    // English has no second layer: mLanguage stays off and the result is whether the lower layer
    // is there.
    if (locale == QLatin1String(ENGLISH)) return english;
    if (!load(mLanguage, locale)) return false;
    // Installed last, so asked first. Qt reports an empty translation (a language with nothing
    // translated yet) as not installed, but installs it all the same.
    QCoreApplication::installTranslator(&mLanguage);
    mLanguageInstalled = true;
    return true;
}

TranslatorStack::Switch TranslatorStack::switchLanguage(QString const& lang, QString const& regionDefault)
{
    constexpr const char* kFunction = "setLanguageMode";
    removeLanguage();
    __brdebug(LOG_INFO, kFunction, "[SYSTEM][LANGUAGE][REMOVE] removeTranslator succeess => %s ",
              path(lang).toUtf8().constData());
    QString chosen = lang;
    if (exists(lang)) {
        __brdebug(LOG_INFO, kFunction, "[SYSTEM][LANGUAGE][REMOVE] exists");
    } else {
        __brdebug(LOG_INFO, kFunction, "[SYSTEM][LANGUAGE][REMOVE] Not exists");
        // The region's default is not checked for a file here; install does that, and its failure
        // leads to English.
        chosen = regionDefault.isEmpty() ? QString(ENGLISH) : regionDefault;
        __brdebug(LOG_INFO, kFunction, " Language [ %s ]", chosen.toUtf8().constData());
    }
    if (install(chosen))
        __brdebug(LOG_INFO, kFunction, "[SYSTEM][LANGUAGE][REMOVE] load Succsee => [ %s ]", chosen.toUtf8().constData());
    else
        chosen = ENGLISH;
    // Asking for "de_DE" without a file, with "fr_EU" as the default, gives {"fr_EU", true} once
    // that loads.
    return {chosen, chosen != lang};
}

bool TranslatorStack::installEnglish()
{
    // A failed load leaves the flag unset, so the next install tries English again.
    if (!mEnglishInstalled && load(mEnglish, ENGLISH)) {
        QCoreApplication::installTranslator(&mEnglish);
        mEnglishInstalled = true;
    }
    return mEnglishInstalled;
}

bool TranslatorStack::load(QTranslator& translator, QString const& locale)
{
    const QString file = path(locale);
    const QByteArray shown = file.toUtf8();
    if (!exists(locale)) {
        __brdebug(LOG_ERROR, "TranslatorStack::load", "[SYSTEM][LANGUAGE][LOAD] no message file => [ %s ]",
                  shown.constData());
        return false;
    }
    // This file only: no suffix added, no shorter names tried.
    if (!translator.load(file, QString(), QStringLiteral(""), QStringLiteral(""))) {
        __brdebug(LOG_ERROR, "TranslatorStack::load", "[SYSTEM][LANGUAGE][LOAD] not a readable message file => [ %s ]",
                  shown.constData());
        return false;
    }
    return true;
}
