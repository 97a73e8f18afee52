/*
 * Takes a brand's link apart and turns its protected parameters into readable items. The
 * constructor settles brand, scheme and parameter text, decrypt yields the plain text, and the
 * static helpers work on that text alone, so the caller carries it from one to the other.
 * firstValue and summary both go through items and so split the text alike.
 */
#include "app/Deeplink.h"

#include "core/crypto/aesutils.h"


#include <array>
#include <exception>

namespace {

struct Scheme {
    const char* text;
    int brand;
    const char* code;
};

constexpr std::array<Scheme, 3> kSchemes{{
    {"com.lumeris.update.vtl://", 0, "LM"},
    {"com.tev.update.vtl://", 1, "TV"},
    {"com.corvane.update.vtl://", 2, "CV"},
}};

bool contains(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

Deeplink::Deeplink(std::string const& url)
{
    for (const Scheme& scheme : kSchemes) {
        if (!contains(url, scheme.text)) continue;
        mBrand = scheme.brand;
        mScheme = scheme.text;
        break;
    }
    if (mBrand < 0) return;
    std::string prefix = mScheme;
    if (contains(url, prefix + "/?")) prefix += "/?";
    if (contains(url, prefix + "?")) prefix += "?";
    mParams = url.size() > prefix.size() ? url.substr(prefix.size()) : std::string();
    if (!mParams.empty() && mParams.back() == '/') mParams.pop_back();
}

bool Deeplink::decrypt(std::string& plain) const
{
    plain.clear();
    // A link without parameters gives true with empty text, whereas parameters that decrypt to
    // nothing give false.
    if (mParams.empty()) return true;
    try {
        plain = aesutils::EncryptedText::decryptAsUpdate(mParams);
    } catch (const std::exception&) {
        return false;
    }
    return !plain.empty();
}

std::vector<Deeplink::Item> Deeplink::items(std::string const& plain)
{
    std::vector<Item> result;
    // Without this the loop would return one item with an empty key.
    if (plain.empty()) return result;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = plain.find('&', start);
        const std::string item = plain.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // With "a=1&b&c=x=y" the items are (a, 1), (b, empty) and (c, x=y).
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) {
            result.emplace_back(item, std::string());
        } else {
            result.emplace_back(item.substr(0, equals), item.substr(equals + 1));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

std::string Deeplink::firstValue(std::string const& plain, std::string const& key)
{
    for (const Item& item : items(plain)) {
        if (item.first == key) return item.second;
    }
    return std::string();
}

std::string Deeplink::brandCode(int brand)
{
    for (const Scheme& scheme : kSchemes) {
        if (scheme.brand == brand) return scheme.code;
    }
    return std::string();
}

std::string Deeplink::summary(int brand, std::string const& plain)
{
    std::string text = brandCode(brand);
    if (text.empty() || plain.empty()) return text;
    std::string region = "NONE", language = "NONE", codes = "NONE", versions = "NONE", signUp = "guest";
    // Brand 1 with "region=EU&lang=de&email=x" gives "TV=EU=de=NONE=NONE=member"; the email key
    // alone decides member, its value is not read.
    for (const Item& item : items(plain)) {
        if (item.first == "region") region = item.second;
        else if (item.first == "lang") language = item.second;
        else if (item.first == "vcode") codes = item.second;
        else if (item.first == "swvers") versions = item.second;
        else if (item.first == "email") signUp = "member";
    }
    for (const std::string* part : {&region, &language, &codes, &versions, &signUp})
        text += "=" + *part;
    return text;
}
