#pragma once

// Keys of the download descriptor's global pairs and file records.
namespace infkey {

// Global pairs, in the order the parse appends them.
inline constexpr char SUMS[] = "SUMS";
inline constexpr char MODEL_PREFIX[] = "MODEL_PREFIX";
inline constexpr char COMMON_PREFIX_V5[] = "COMMON_PREFIX_V5";
inline constexpr char DOWNLOAD_PREFIX[] = "DOWNLOAD_PREFIX";
inline constexpr char UPDATE_VERSION[] = "UPDATE_VERSION";
inline constexpr char DN_FILE_CNT[] = "DN_FILE_CNT";
inline constexpr char DN_FILE_SIZE[] = "DN_FILE_SIZE";
inline constexpr char ROOT_URL[] = "ROOT_URL";
inline constexpr char MODEL_ROOT_URL[] = "MODEL_ROOT_URL";
inline constexpr char AG_ZIPNAME_EXT[] = "AG_ZIPNAME_EXT";
inline constexpr char IS_ONLINE_NAVI[] = "IS_ONLINE_NAVI";

// File-record pairs, in the order the parse appends them.
inline constexpr char AG_VER[] = "AG_VER";
inline constexpr char ERROR_TEXT[] = "ERROR";
inline constexpr char FILEINFO_PATH[] = "FILEINFO_PATH";
inline constexpr char DEST_PATH[] = "DEST_PATH";
inline constexpr char AG_FILENAME[] = "AG_FILENAME";
inline constexpr char AG_FILESIZE[] = "AG_FILESIZE";
inline constexpr char AG_FILECRC[] = "AG_FILECRC";
inline constexpr char AG_NUMSPAN[] = "AG_NUMSPAN";
inline constexpr char AG_ZIPNAME[] = "AG_ZIPNAME";
inline constexpr char AG_LASTNAME[] = "AG_LASTNAME";
inline constexpr char AG_ZIPSIZE[] = "AG_ZIPSIZE";
inline constexpr char AG_REGION[] = "AG_REGION";
inline constexpr char AG_SUB_REGION[] = "AG_SUB_REGION";

} // namespace infkey
