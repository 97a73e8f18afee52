#pragma once

#include <QString>

#include <functional>

class AutoDownload;

// The unattended download's walk over region and brand pairs, as its screens keep it: the brand
// step of the current region, the sign-in kind, the all-regions run and the dealer's credentials
// for the run (kept in memory only: never logged nor written anywhere). It starts a pair, and
// after each pair moves to the next brand (a pair without vehicles is tried once more), the next
// region of an all-regions run, or the end. GUI thread.
class UnattendedDownloadWalk {
public:
    // What the walk does to the program: switch region and brand, and sign in for the current
    // pair (a dealer with id and password, else a guest).
    struct Steps {
        std::function<void(QString const& region)> changeRegion;
        std::function<void(int brand)> changeBrand;
        std::function<void(bool dealer, QString const& id, QString const& password)> signIn;
    };

    // A walk of the process's unattended download engine.
    UnattendedDownloadWalk();
    void setSteps(Steps steps) { mSteps = std::move(steps); }

    // The region code of a position of the screen's region list; empty outside it (0-13).
    static QString regionCode(int position);
    // The position of a region code in that list; -1 for a code it lacks.
    static int regionPosition(QString const& code);

    void setStartCurrIdx_RegionBrand() { mBrandStep = 0; }
    // The next brand step; the first call of a region whose pair gave no vehicle keeps the step.
    void setNextIdx_RegionBrand();
    // The brand number of the current step in that region position; -1 when there is none.
    int getNowValRegionBrand(int regionIdx) const;
    // 0 dealer, any other value guest; clears the engine's dealer model-list request.
    void setAutoDnLoginKind(int kind);
    int getAutoDnLoginKind() const { return mLoginKind; }
    void setAutoDnAll_Region(bool all) { mAllRegions = all; }
    bool isAutoDnAll_Region() const { return mAllRegions; }
    void setAutoDnAll_Region_CurrIdx(int position) { mAllRegionsPosition = position; }
    int getAutoDnAll_Region_CurrIdx() const { return mAllRegionsPosition; }
    void setAutoDnDealerId(QString id) { mDealerId = std::move(id); }
    QString getAutoDnDealerId() const { return mDealerId; }
    void setAutoDnDealerPass(QString password) { mDealerPassword = std::move(password); }
    QString getAutoDnDealerPass() const { return mDealerPassword; }

    // Starts the run at the selected region (an all-regions run at its current region): region and
    // first brand switched, the pair's old results removed, the run marked started, signed in.
    // False when the region has no brand.
    bool start();
    // After a pair's downloads: the next pair (signed in again), the next region of an
    // all-regions run, or the end (false, the run no longer started).
    bool pairFinished();

private:
    void signIn();

    AutoDownload& mEngine;
    Steps mSteps;
    int mBrandStep = 0;
    int mLoginKind = 0;
    bool mAllRegions = false;
    int mAllRegionsPosition = 0;
    QString mDealerId;
    QString mDealerPassword;
};
