// Linked with exactly the libraries the program links: what this program carries, the program
// carries too.
#include "managers/setting/TermsDocuments.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(ProgramLinkTest, TheProgramCarriesTheTermsDocumentsOfEveryBrand)
{
    for (const char* brand : {"LM", "TV", "CV", "NA"}) {
        const TermsDocuments documents = TermsDocuments::choose(1, "en_US", brand);
        for (const std::string& path : {documents.termsOfUse, documents.licenseC, documents.licenseD}) {
            QFile file(QString::fromStdString(":/Resource/doc/" + path));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
            EXPECT_TRUE(file.readAll().startsWith("<!DOCTYPE html>")) << path;
        }
    }
}

} // namespace
