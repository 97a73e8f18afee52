/*
 * Checks that one Brand, built from a text or a number, converts correctly to the numberings used
 * elsewhere. These do not run in parallel: "CV" is 2 as a brand, 4 as a section and 0 for the
 * server. Unknown input ends in the name "NA" instead of an error.
 */
#include "domain/Brand.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

namespace {

struct BrandCase {
    Brand brand;
    int number;
    const char* code;
    int section;
    int brandType;
    int serverBrand;
};
// The test library finds this by argument type, so it must stay in the namespace of BrandCase; a
// failing case then reads "2 CV".
void PrintTo(const BrandCase& c, std::ostream* os)
{
    *os << c.number << ' ' << c.code;
}

class BrandConversionTest : public ::testing::TestWithParam<BrandCase> {};

TEST_P(BrandConversionTest, ConvertsToEveryNumbering)
{
    const BrandCase& c = GetParam();
    EXPECT_EQ(static_cast<int>(c.brand), c.number);
    EXPECT_EQ(static_cast<std::string>(c.brand), c.code);
    EXPECT_EQ(static_cast<inihelper::eSection>(c.brand), c.section);
    EXPECT_EQ(static_cast<E_BRAND_TYPE>(c.brand), c.brandType);
    EXPECT_EQ(static_cast<AuthenticationConstants::eBrand>(c.brand), c.serverBrand);
    EXPECT_EQ(Brand::getBrandName(c.brand), c.code);
}

// Texts are matched with their case, so "cv" becomes 3 like any unknown text. Numbers are kept as
// given: 7 stays 7 and -1 stays -1, yet their name, section, type and server brand equal those of
// 3.
INSTANTIATE_TEST_SUITE_P(Brands, BrandConversionTest,
                         ::testing::Values(BrandCase{Brand(std::string("LM")), 0, "LM", 2, 0, 2},
                                           BrandCase{Brand(std::string("TV")), 1, "TV", 3, 1, 1},
                                           BrandCase{Brand(std::string("CV")), 2, "CV", 4, 2, 0},
                                           BrandCase{Brand(std::string("NA")), 3, "NA", 0, -1, 3},
                                           BrandCase{Brand(std::string("cv")), 3, "NA", 0, -1, 3},
                                           BrandCase{Brand(std::string("")), 3, "NA", 0, -1, 3},
                                           BrandCase{Brand(std::string("XX")), 3, "NA", 0, -1, 3},
                                           BrandCase{Brand(0), 0, "LM", 2, 0, 2}, BrandCase{Brand(2), 2, "CV", 4, 2, 0},
                                           BrandCase{Brand(3), 3, "NA", 0, -1, 3},
                                           BrandCase{Brand(-1), -1, "NA", 0, -1, 3},
                                           BrandCase{Brand(7), 7, "NA", 0, -1, 3}));

TEST(BrandTest, GetBrandNameLogsTheCode)
{
    // Debug lines are written only while this global flag is on; it is switched off again so that
    // later tests are not affected.
    gDebugLogEnable = true;
    testsupport::clearLog();
    Brand::getBrandName(Brand(1));
    Brand::getBrandName(Brand(9));
    gDebugLogEnable = false;
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[LOG_DEBUG]getBrandName [BRAND][NAME][GET] _brand = TV\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[LOG_DEBUG]getBrandName [BRAND][NAME][GET] _brand = NA\n"), std::string::npos) << log;
}

} // namespace
