#include "qa/ScenarioTestScripter.h"

#include "core/file/FileUtils.h"
#include "core/file/TrustedFile.h"
#include "core/log/Log.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using Pos = std::ptrdiff_t;
constexpr size_t npos = std::string_view::npos;

// A block name of @BODY or @EVENT_TABLE and the kind number of the record it makes.
struct BlockName {
    const char* name;
    int kind;
};
// The names a function-block parse looks for, in the order they are tried.
using ST_VTL_FIND_FIELD = std::vector<BlockName>;

const ST_VTL_FIND_FIELD kBodyNames = {
    {"ACTION", 1}, {"RESULT", 2},   {"LINK", 3}, {"GOTO", 4}, {"~MARK", 5},
    {"action", 1}, {"result", 2},   {"link", 3}, {"goto", 4}, {"~mark", 5},
    {"event", 1},  {"if_scene", 2}, {"lnk", 3},  {"jump", 4}, {"~here", 5},
};
constexpr int kEventEntry = 6;
const ST_VTL_FIND_FIELD kEventTableNames = {{"QMouseEvent", kEventEntry}, {"QKeyEvent", kEventEntry}};

// A parsed function block, kept during the parse only.
struct _ST_VTL_FUNC_ITEM {
    int depth = 0;
    const BlockName* name = nullptr;
    std::string arg;
    // From its "{" through its "}".
    std::string body;
    std::vector<_ST_VTL_FUNC_ITEM> nested;
};
using _ST_VTL_FUNC_LIST = std::vector<_ST_VTL_FUNC_ITEM>;

void loadLog(std::string const& text)
{
    __logutil_log(LOG_DEBUG, "LoadVTLScript", text.c_str());
}

// The leading decimal number as C's atoi reads it (blanks and a sign first, 0 without digits),
// held within the range of int.
int leadingInteger(std::string const& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// The first "{" at or after `from` and the "}" that balances it (braces nest); false when either
// is missing.
bool is_VTL_BlockStatementEstablished(std::string_view text, size_t from, size_t& open, size_t& close)
{
    open = text.find('{', from);
    if (open == npos) return false;
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) {
            close = i;
            return true;
        }
    }
    return false;
}

// Calls `take` with every line that ends in a line feed (the line feed included).
template <typename Take>
void forEachLine(std::string_view text, Take take)
{
    for (size_t start = 0, end; (end = text.find('\n', start)) != npos; start = end + 1)
        take(text.substr(start, end + 1 - start));
}

// The keys of the block's own depth: a line's key runs from its first non-blank character through
// its first ":"; a line holding "{" goes one level down, one holding "}" one up.
std::vector<std::string> VTL_FieldBlockList(std::string_view block)
{
    std::vector<std::string> keys;
    int depth = 0;
    forEachLine(block, [&](std::string_view line) {
        depth += static_cast<int>(std::count(line.begin(), line.end(), '{'));
        depth -= static_cast<int>(std::count(line.begin(), line.end(), '}'));
        if (depth != 1) return;
        const size_t first = line.find_first_not_of(' ');
        const size_t colon = first == npos ? npos : line.find(':', first);
        if (colon != npos) keys.emplace_back(line.substr(first, colon + 1 - first));
    });
    return keys;
}

// The value of `key`: the text between the first two double quotes after its first occurrence
// anywhere in `text`; empty when the key or the quotes are missing.
std::string VTL_GetField(std::string_view text, std::string const& key)
{
    const size_t at = text.find(key);
    if (at == npos) return {};
    const size_t first = text.find('"', at + key.size());
    const size_t second = first == npos ? npos : text.find('"', first + 1);
    if (second == npos) return {};
    return std::string(text.substr(first + 1, second - first - 1));
}

// Appends every key of the block at `text`'s start with its value to the item.
void VTL_FieldBlock(std::string_view text, std::string_view block, _ST_VTL_RAW_ITEM& item)
{
    for (std::string& key : VTL_FieldBlockList(block)) {
        item.vecValue.push_back(VTL_GetField(text, key));
        item.vecKey.push_back(std::move(key));
    }
}

// Finds the function blocks of `text` named in `names`, with the blocks nested in their bodies
// one level deeper; -1 on a malformed block.
int VTL_FuncBlock(std::string_view text, ST_VTL_FIND_FIELD const& names, _ST_VTL_FUNC_LIST& list, int depth)
{
    for (size_t pos = 0;;) {
        const size_t hash = text.find('#', pos);
        if (hash == npos) return 0;
        const std::string_view after = text.substr(hash + 1);
        const auto name = std::find_if(names.begin(), names.end(), [&](BlockName const& candidate) {
            return after.compare(0, std::strlen(candidate.name), candidate.name) == 0;
        });
        if (name == names.end()) {
            pos = hash + 1;
            continue;
        }
        // A missing part is an error, unless the text ends right where it should start.
        const auto missing = [&](size_t from) { return from >= text.size() ? 0 : -1; };
        const size_t at = hash + 1 + std::strlen(name->name);
        const size_t paren = text.find('(', at);
        if (paren == npos) return missing(at);
        const size_t quote = text.find('"', paren + 1);
        if (quote == npos) return missing(paren + 1);
        const size_t endQuote = text.find('"', quote + 1);
        if (endQuote == npos) return missing(quote + 1);
        const size_t endParen = text.find(')', endQuote + 1);
        if (endParen == npos) return missing(endQuote + 1);
        size_t open = 0, close = 0;
        if (!is_VTL_BlockStatementEstablished(text, endParen + 1, open, close)) return missing(endParen + 1);

        _ST_VTL_FUNC_ITEM item;
        item.depth = depth;
        item.name = &*name;
        item.arg = std::string(text.substr(quote + 1, endQuote - quote - 1));
        item.body = std::string(text.substr(open, close + 1 - open));
        std::printf("(%d)=> #%s( %s )\n", depth, name->name, item.arg.c_str());
        if (std::count(item.body.begin(), item.body.end(), '}') >= 2) {
            std::printf("=======>\n");
            if (VTL_FuncBlock(item.body, names, item.nested, depth + 1) < 0) return -1;
        }
        list.push_back(std::move(item));
        pos = close + 1;
    }
}

// The record of one function block: its kind, depth, argument and the fields of its body.
_ST_VTL_RAW_ITEM rawItemOf(_ST_VTL_FUNC_ITEM const& block)
{
    _ST_VTL_RAW_ITEM item;
    item.nDepth = block.depth;
    item.nType = block.name->kind;
    item.strArg = block.arg;
    VTL_FieldBlock(block.body, block.body, item);
    return item;
}

// Turns the parsed blocks into steps or event entries, each block before the blocks nested in it.
void VTL_FuncFieldBind(_ST_VTL_FUNC_LIST const& list, ST_VTL_SCRIPT& script)
{
    for (_ST_VTL_FUNC_ITEM const& block : list) {
        std::printf("%s( %s ) : %d\n", block.name->name, block.arg.c_str(), block.depth);
        if (block.name->kind == kEventEntry) {
            ST_VTL_TABLE_ENTRY entry;
            entry.strKind = block.name->name;
            entry.stItem = rawItemOf(block);
            script.stTable.vecEntry.push_back(std::move(entry));
        } else {
            script.stBody.vecItem.push_back(rawItemOf(block));
        }
        VTL_FuncFieldBind(block.nested, script);
    }
}

// The block parsers: `text` starts right after the keyword; each returns the position of the
// block's closing "}" in it, or -1 when the block has no balanced braces.

Pos VTL_EnvBlock(std::string_view text, ST_VTL_SCRIPT& script)
{
    script.stEnv.bValid = true;
    size_t open = 0, close = 0;
    if (!is_VTL_BlockStatementEstablished(text, 0, open, close)) return -1;
    // A value's quotes are looked for up to the end of the text, past the block.
    VTL_FieldBlock(text.substr(open), text.substr(open, close + 1 - open), script.stEnv.stItem);
    return static_cast<Pos>(close);
}

Pos VTL_SceneBlock(std::string_view text, ST_VTL_SCRIPT& script)
{
    size_t open = 0, close = 0;
    if (!is_VTL_BlockStatementEstablished(text, 0, open, close)) return -1;
    ST_VTL_SCENE& scene = script.stScene;
    scene.bValid = true;
    int previous = 0;
    forEachLine(text.substr(open, close + 1 - open), [&](std::string_view line) {
        const size_t first = line.find_first_not_of(' ');
        if (first == npos) return;
        size_t end = line.find(' ', first);
        if (end == npos) end = line.find(',', first);
        if (end == npos) return;
        const size_t equals = line.find('=');
        const int number = equals != npos       ? leadingInteger(std::string(line.substr(equals + 1)))
                           : previous < INT_MAX ? previous + 1
                                                : previous;
        previous = number;
        scene.vecName.emplace_back(line.substr(first, end - first));
        scene.vecNo.push_back(number);
        std::printf("SCENE: %s (%d)\n", scene.vecName.back().c_str(), number);
    });
    return static_cast<Pos>(close);
}

// @BODY and @EVENT_TABLE: a malformed function block leaves none of the block's records.
Pos VTL_FunctionBlocks(std::string_view text, ST_VTL_SCRIPT& script, ST_VTL_FIND_FIELD const& names, bool& valid)
{
    size_t open = 0, close = 0;
    if (!is_VTL_BlockStatementEstablished(text, 0, open, close)) return -1;
    valid = true;
    _ST_VTL_FUNC_LIST list;
    if (VTL_FuncBlock(text.substr(open, close + 1 - open), names, list, 0) < 0) return -1;
    VTL_FuncFieldBind(list, script);
    return static_cast<Pos>(close);
}

Pos VTL_BodyBlock(std::string_view text, ST_VTL_SCRIPT& script)
{
    script.stBody.vecItem.clear();
    return VTL_FunctionBlocks(text, script, kBodyNames, script.stBody.bValid);
}

Pos VTL_EventTableBlock(std::string_view text, ST_VTL_SCRIPT& script)
{
    script.stTable.vecEntry.clear();
    return VTL_FunctionBlocks(text, script, kEventTableNames, script.stTable.bValid);
}

struct Keyword {
    std::string_view text;
    Pos (*parse)(std::string_view, ST_VTL_SCRIPT&);
};
const Keyword kKeywords[] = {
    {"@ENV", VTL_EnvBlock},
    {"@BODY", VTL_BodyBlock},
    {"@SCENE", VTL_SceneBlock},
    {"@EVENT_TABLE", VTL_EventTableBlock},
};

} // namespace

bool VTL_ScenarioTestScripter::LoadVTLScript(std::string const& path, ST_VTL_SCRIPT* script)
{
    ST_VTL_SCRIPT& target = script ? *script : mScript;
    if (!FileUtils::fileExists(path.c_str())) {
        loadLog("[SCENARIO][LOAD] " + path + " file not found.");
        return false;
    }
    const long long size = FileUtils::getStatSize(path.c_str());
    if (size == 0) {
        loadLog("[SCENARIO][LOAD] " + path + " file size zero.");
        return false;
    }
    loadLog("[SCENARIO][LOAD] " + path + " file size " + std::to_string(size) + " bytes.");
    // What the file holds now, whatever its size said. A script drives the program: only the
    // user's own file counts.
    std::string text;
    if (trustedfile::read(path, text, "LoadVTLScript") != trustedfile::Outcome::Trusted) {
        loadLog("[SCENARIO][LOAD] " + path + " file open failed.");
        return false;
    }
    const bool parsed = VTL_ScriptRead(std::move(text), target);
    target.strPath = path;
    if (!parsed) loadLog("[SCENARIO][LOAD] " + path + " file not interpreted.");
    return parsed;
}

bool VTL_ScenarioTestScripter::VTL_ScriptRead(std::string text, ST_VTL_SCRIPT& script)
{
    const size_t nul = text.find('\0');
    if (nul != npos) text.resize(nul);
    VTL_CommentBlockClear(text);
    VTL_TabClear(text);
    const std::string_view all(text);
    for (size_t pos = 0, end; (end = all.find('\n', pos)) != npos;) {
        const std::string_view line = all.substr(pos, end + 1 - pos);
        // The keyword that ends first in the line.
        const Keyword* hit = nullptr;
        size_t hitEnd = npos;
        for (const Keyword& keyword : kKeywords) {
            const size_t at = line.find(keyword.text);
            if (at != npos && at + keyword.text.size() < hitEnd) {
                hit = &keyword;
                hitEnd = at + keyword.text.size();
            }
        }
        if (!hit) {
            pos = end + 1;
            continue;
        }
        const Pos close = hit->parse(all.substr(pos + hitEnd), script);
        if (close < 0) break;
        // On with the line that starts at the block's closing brace.
        pos += hitEnd + static_cast<size_t>(close);
    }
    const bool env = script.stEnv.bValid, body = script.stBody.bValid;
    std::printf("%d : %d : %d\n", env, body, env && body);
    return env && body;
}

int VTL_ScenarioTestScripter::VTL_CommentBlockClear(std::string& text)
{
    for (size_t at = 0; (at = text.find('/', at)) != npos;) {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        size_t end = npos;
        if (next == '/') {
            end = text.find('\n', at + 2);
        } else if (next == '*') {
            end = text.find("*/", at + 2);
            if (end != npos) end += 2;
        }
        if (end == npos) return -1;
        std::fill(text.begin() + static_cast<Pos>(at), text.begin() + static_cast<Pos>(end), ' ');
        at = end;
    }
    return 0;
}

void VTL_ScenarioTestScripter::VTL_TabClear(std::string& text)
{
    std::replace(text.begin(), text.end(), '\t', ' ');
}

int VTL_ScenarioTestScripter::VTL_GetEventDataFromEventTable(ST_VTL_TABLE& table, E_VTLS_OP op, std::string const& kind,
                                                             std::string const& label, std::string const& id,
                                                             ST_VTL_EVENT_TABLE_ITEM& out)
{
    const auto entry = std::find_if(table.vecEntry.begin(), table.vecEntry.end(), [&](ST_VTL_TABLE_ENTRY const& e) {
        return e.strKind == kind && e.stItem.strArg == label && VTL_GetDataFieldString(e.stItem, "id:") == id;
    });
    if (entry == table.vecEntry.end()) return -1;
    _ST_VTL_RAW_ITEM const& item = entry->stItem;
    const int keyMax = VTL_GetDataFieldInteger(item, "keymax:");
    switch (op) {
    case VTLS_OP_RESET: entry->nCursor = 0; return 0;
    case VTLS_OP_POSITION: return entry->nCursor;
    case VTLS_OP_KEYMAX: return keyMax;
    case VTLS_OP_PREV:
    case VTLS_OP_NEXT: break;
    }
    out.strKey = VTL_GetDataFieldString(item, "key:");
    out.strCondition = VTL_GetDataFieldString(item, "condition:");

    // The first row at or after the cursor; a missing row moves the cursor on while it is below
    // "keymax:". Rows are looked up among the keys present, so a large "keymax:" costs nothing.
    const int cursor = entry->nCursor;
    int found = INT_MAX;
    std::string row;
    for (size_t i = 0; i < item.vecKey.size(); ++i) {
        std::string const& key = item.vecKey[i];
        if (key.size() < 4 || key.front() != '[' || key.compare(key.size() - 2, 2, "]:") != 0) continue;
        const int number = leadingInteger(key.substr(1));
        const bool firstOfKey = std::find(item.vecKey.begin(), item.vecKey.begin() + static_cast<Pos>(i), key) ==
                                item.vecKey.begin() + static_cast<Pos>(i);
        if (number >= cursor && number < found && key == "[" + std::to_string(number) + "]:" && firstOfKey &&
            item.vecValue[i] != "@") {
            found = number;
            row = item.vecValue[i];
        }
    }
    if (found == INT_MAX || (found != cursor && found >= keyMax)) {
        entry->nCursor = cursor < INT_MAX ? std::max(cursor + 1, keyMax) : cursor;
        return -1;
    }
    VTL_GetSlice(row, '{', '}', ',', out.vecSlice);
    entry->nCursor = found + op;
    return 0;
}

int VTL_ScenarioTestScripter::VTL_GetSceneNo(ST_VTL_SCENE const& scene, std::string const& name)
{
    if (!scene.bValid) return -1;
    const auto at = std::find(scene.vecName.begin(), scene.vecName.end(), name);
    if (at == scene.vecName.end()) return -1;
    return scene.vecNo[static_cast<size_t>(at - scene.vecName.begin())];
}

int VTL_ScenarioTestScripter::VTL_GetDataFieldInteger(_ST_VTL_RAW_ITEM const& item, std::string const& key)
{
    const auto at = std::find(item.vecKey.begin(), item.vecKey.end(), key);
    if (at == item.vecKey.end()) return -1;
    return leadingInteger(item.vecValue[static_cast<size_t>(at - item.vecKey.begin())]);
}

std::string VTL_ScenarioTestScripter::VTL_GetDataFieldString(_ST_VTL_RAW_ITEM const& item, std::string const& key)
{
    const auto at = std::find(item.vecKey.begin(), item.vecKey.end(), key);
    if (at == item.vecKey.end()) return "@";
    return item.vecValue[static_cast<size_t>(at - item.vecKey.begin())];
}

void VTL_ScenarioTestScripter::VTL_GetSlice(std::string const& text, char open, char close, char separator,
                                            std::vector<std::string>& pieces)
{
    size_t lastOpen = npos, lastClose = npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == open) lastOpen = i;
        if (text[i] == close) lastClose = i;
        if (text[i] != separator && i + 1 != text.size()) continue;
        if (lastOpen != npos && lastClose != npos) {
            if (lastClose > lastOpen) pieces.push_back(text.substr(lastOpen + 1, lastClose - lastOpen - 1));
            lastOpen = lastClose = npos;
        }
    }
}
