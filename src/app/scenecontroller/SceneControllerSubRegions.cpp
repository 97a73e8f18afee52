// Scene-controller operations behind the map sub-regions: the lists of the sub-region page and the
// code of the picked sub-region.
#include "app/scenecontroller/SceneController.h"

#include "core/log/Log.h"
#include "domain/LocaleFormat.h"
#include "platform/HPlatformInterface.h"

namespace {

// The rows of `items`, their sizes (GB of 2^30 bytes, megabytes below one) as `language` writes
// them, the unit after the figure without a blank.
QVariantList itemsOf(std::vector<SubRegionItem> const& items, QString const& language)
{
    QVariantList list;
    for (const SubRegionItem& item : items) {
        QVariantMap entry;
        entry["subRegionName"] = QString::fromStdString(item.name);
        entry["subRegionNumber"] = QString::fromStdString(item.number);
        entry["subRegionCode"] = QString::fromStdString(item.code);
        const localeformat::ShownSize size = localeformat::shownSize(item.fileSize, localeformat::BINARY_GB);
        entry["FileSize"] = " (" + localeformat::number(size.value, size.decimals, language) +
                            localeformat::unitName(size.unit, language) + ")";
        list.append(entry);
    }
    return list;
}

} // namespace

void SceneController::setSelectedSubRegionCode(QString subRegionCode, bool isSavedIni)
{
    if (isSavedIni && !mSelectedSubRegionCode.isEmpty()) {
        if (HPlatformInterface* facade = mFacade)
            facade->setVtlINI(inihelper::KEY_SUB_REGION_CODE, mSelectedSubRegionCode.toUtf8().toStdString(),
                              inihelper::SECTION_COMMON);
        return;
    }
    mSelectedSubRegionCode = subRegionCode;
}

QString SceneController::getSelectedSubRegionCode()
{
    std::string code;
    if (HPlatformInterface* facade = mFacade)
        facade->getVtlINI(inihelper::KEY_SUB_REGION_CODE, code, inihelper::SECTION_COMMON);
    return QString::fromUtf8(code.c_str());
}

void SceneController::setDownloadMapFileList()
{
    HPlatformInterface* facade = mFacade;
    if (!facade) return;
    // The download threads read the descriptors while a run goes on.
    if (facade->isDownloadRunning()) {
        __brdebug(LOG_ERROR, __func__, "[SUBREGION][MAP][LIST][ERROR] refused while a download runs");
        return;
    }
    facade->selectMapSubRegion(getSelectSubRegionNumber().toUtf8().toStdString(), descriptorChoices());
}

QVariantList SceneController::getSubRegionNameAllList()
{
    mSubRegions.ReloadAllList(getRegionName(static_cast<int>(getRegion())));
    return itemsOf(mSubRegions.GetRegion(), getCurrentLanguage());
}

QVariantList SceneController::getSubRegionNameFilterList(QString str)
{
    return itemsOf(mSubRegions.CreateList(str.toUtf8().toStdString()), getCurrentLanguage());
}
