#pragma once

#include "qa/ScenarioScript.h"

#include <string>
#include <vector>

// Reads scenario script files into ST_VTL_SCRIPT records and looks values up in them.
//
// A script is a byte text (up to its first NUL byte) of blocks: "@ENV", "@BODY" (both required),
// "@SCENE" and "@EVENT_TABLE", each followed by a brace-delimited body. "//" and "/* */" comments
// and tabs become blanks first. Fields are lines `key: "value"` at the block's own depth. @BODY
// holds function blocks `#NAME("argument") { fields, nested blocks }` (ACTION, RESULT, LINK, GOTO,
// ~MARK and their other spellings), @EVENT_TABLE `#QMouseEvent(...)` and `#QKeyEvent(...)` blocks
// whose rows are the fields "[0]:", "[1]:" ...; @SCENE lists one scene name a line, numbered
// from 1 or by "= n".
class VTL_ScenarioTestScripter {
public:
    // Operation of an event-table lookup.
    enum E_VTLS_OP {
        VTLS_OP_PREV = -1,    // the row at the cursor, then the cursor one back
        VTLS_OP_RESET = 0,    // the cursor to 0
        VTLS_OP_NEXT = 1,     // the row at the cursor, then the cursor one on
        VTLS_OP_POSITION = 2, // the cursor
        VTLS_OP_KEYMAX = 3,   // the "keymax:" number
    };

    // Reads and parses the file into `script` (the object's own when none is given); true when
    // the file was read and both @ENV and @BODY were found. Failures are logged.
    bool LoadVTLScript(std::string const& path, ST_VTL_SCRIPT* script = nullptr);
    ST_VTL_SCRIPT& script() { return mScript; }

    // Parses a script text into `script`: comments and tabs first, then the blocks; whether both
    // @ENV and @BODY were found.
    static bool VTL_ScriptRead(std::string text, ST_VTL_SCRIPT& script);
    // Overwrites comments with blanks (the text keeps its length). 0, or -1 where removal stopped
    // for the rest of the text: at a "/" followed by neither "/" nor "*", a "//" without a line
    // feed after it and a "/*" without "*/".
    static int VTL_CommentBlockClear(std::string& text);
    static void VTL_TabClear(std::string& text);

    // Looks up the first entry of that kind, label and "id:". Reset, position and keymax answer
    // at once; next and previous fill `out` with the entry's "key:" and "condition:" and the
    // items of the row "[cursor]:" (a missing row moves the cursor on while it is below
    // "keymax:"), then move the cursor by one. -1 when there is no such entry or no row left.
    static int VTL_GetEventDataFromEventTable(ST_VTL_TABLE& table, E_VTLS_OP op, std::string const& kind,
                                              std::string const& label, std::string const& id,
                                              ST_VTL_EVENT_TABLE_ITEM& out);
    // The number of the first scene of that name; -1 without a scene list or such a name.
    static int VTL_GetSceneNo(ST_VTL_SCENE const& scene, std::string const& name);
    // The leading decimal number of the first field with that key (0 without digits); -1 when
    // the key is absent.
    static int VTL_GetDataFieldInteger(_ST_VTL_RAW_ITEM const& item, std::string const& key);
    // The value of the first field with that key; "@" when absent.
    static std::string VTL_GetDataFieldString(_ST_VTL_RAW_ITEM const& item, std::string const& key);
    // Appends the brace-wrapped items of a row ("{a},{b}") to `pieces`, braces removed.
    static void VTL_GetSlice(std::string const& text, char open, char close, char separator,
                             std::vector<std::string>& pieces);

private:
    ST_VTL_SCRIPT mScript;
};
