#pragma once

#include <string>
#include <utility>
#include <vector>

// A brand's deeplink: "<scheme>[/?][?]<parameters>[/]", where the parameters are the mode-2
// protected form of "&"-separated items "key=value". Keys are compared whole and an item is split
// at its first "=", so a value (a password, say) never reads as another key.
class Deeplink {
public:
    using Item = std::pair<std::string, std::string>;

    // Finds the first known scheme in `url`; brand() is -1 when there is none.
    explicit Deeplink(std::string const& url);

    // The scheme's Brand number (0 LM, 1 TV, 2 CV), or -1.
    int brand() const { return mBrand; }
    std::string const& scheme() const { return mScheme; }
    // The parameter text, still protected.
    std::string const& protectedParams() const { return mParams; }

    // The plain parameter text; false, with `plain` empty, when the text is not base64 or its
    // bytes do not decrypt.
    bool decrypt(std::string& plain) const;

    // The items of a plain parameter text, in order (an item without "=" has an empty value).
    static std::vector<Item> items(std::string const& plain);
    // The value of the first item with `key`, or "".
    static std::string firstValue(std::string const& plain, std::string const& key);
    // The usage summary "<brand>=<region>=<lang>=<vcode>=<swvers>=<guest|member>" (each part
    // "NONE" when missing, the last item of a key winning); the brand code alone for empty
    // parameters, "" without a scheme. No e-mail or password value enters it.
    static std::string summary(int brand, std::string const& plain);
    // The brand code of a Brand number ("LM", "TV", "CV"), "" for -1.
    static std::string brandCode(int brand);

private:
    int mBrand = -1;
    std::string mScheme;
    std::string mParams;
};
