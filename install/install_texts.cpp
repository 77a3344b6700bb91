// The texts the install steps show, as Big5 bytes, each comment giving the characters,
// and beside each its English: what the English screen draws in its place (a caption
// in no more bytes than its Big5, a panel message in the panel's four lines, which a
// test holds them to) and what the screen in words tells.
#include "install/install_texts.h"

// 指定母片磁碟機無法使用  (the chosen source drive cannot be used, 22 bytes)
const char TEXT_BAD_SOURCE_DRIVE[] = "\xab\xfc\xa9w\xa5\xc0\xa4\xf9\xba\xcf\xba\xd0\xbe\xf7\xb5L\xaak\xa8\xcf\xa5\xce";
const char TEXT_BAD_SOURCE_DRIVE_ENGLISH[] = "The source drive must be A: or B:";
// 沒有指定安裝磁碟機  要使用 C: 嗎 ?(Y/N)  (no install drive given; use C:?, 39 bytes)
const char TEXT_ASK_DRIVE_C[] = "\xa8S\xa6\xb3\xab\xfc\xa9w\xa6w\xb8\xcb\xba\xcf\xba\xd0\xbe\xf7  \xadn\xa8\xcf\xa5\xce C: \xb6\xdc ?(Y/N)";
const char TEXT_ASK_DRIVE_C_ENGLISH[] = "The path names no drive. Install on C:? (Y/N)";
// 請重新輸入磁碟編號  (enter the drive again, 18 bytes)
const char TEXT_ENTER_DRIVE[] = "\xbd\xd0\xad\xab\xb7s\xbf\xe9\xa4J\xba\xcf\xba\xd0\xbds\xb8\xb9";
const char TEXT_ENTER_DRIVE_ENGLISH[] = "Enter the path again, with its drive";
// 本遊戲僅支援硬碟  (this game supports hard disks only, 16 bytes)
const char TEXT_HARD_DISK_ONLY[] = "\xa5\xbb\xb9" "C\xc0\xb8\xb6\xc8\xa4\xe4\xb4\xa9\xb5w\xba\xd0";
const char TEXT_HARD_DISK_ONLY_ENGLISH[] = "This game installs on a hard disk only";
// 硬碟錯誤, 請重新輸入磁碟路徑  (hard-disk error, enter the path again, 28 bytes)
const char TEXT_HARD_DISK_ERROR[] = "\xb5w\xba\xd0\xbf\xf9\xbb~, \xbd\xd0\xad\xab\xb7s\xbf\xe9\xa4J\xba\xcf\xba\xd0\xb8\xf4\xae|";
const char TEXT_HARD_DISK_ERROR_ENGLISH[] = "Hard disk error. Enter the path again";
// 此硬碟容量不足 9Mega Byte ! 請重新輸入磁碟路徑 !  (less than 9 MB free; enter the path again, 48 bytes)
const char TEXT_NOT_ENOUGH_SPACE[] = "\xa6\xb9\xb5w\xba\xd0\xae" "e\xb6q\xa4\xa3\xa8\xac 9Mega Byte ! \xbd\xd0\xad\xab\xb7s\xbf\xe9\xa4J\xba\xcf\xba\xd0\xb8\xf4\xae| !";
const char TEXT_NOT_ENOUGH_SPACE_ENGLISH[] = "Less than 9 MB free on this hard disk! Enter another path";
// 硬碟已有一同名目錄, 要安裝於此目錄中嗎?  (a directory of that name exists; install into it?, 39 bytes)
const char TEXT_ASK_EXISTING_DIR[] = "\xb5w\xba\xd0\xa4w\xa6\xb3\xa4@\xa6P\xa6W\xa5\xd8\xbf\xfd, \xadn\xa6w\xb8\xcb\xa9\xf3\xa6\xb9\xa5\xd8\xbf\xfd\xa4\xa4\xb6\xdc?";
const char TEXT_ASK_EXISTING_DIR_ENGLISH[] = "Folder exists. Press Y to install into it, any other key to enter another path.";
// 請重新輸入磁碟路徑  (enter the path again, 18 bytes)
const char TEXT_ENTER_PATH[] = "\xbd\xd0\xad\xab\xb7s\xbf\xe9\xa4J\xba\xcf\xba\xd0\xb8\xf4\xae|";
const char TEXT_ENTER_PATH_ENGLISH[] = "Enter the path again";
// 無法開啟此目錄, 請重新輸入一次  (cannot open this directory, enter it again, 30 bytes)
const char TEXT_CANNOT_OPEN_DIR[] = "\xb5L\xaak\xb6}\xb1\xd2\xa6\xb9\xa5\xd8\xbf\xfd, \xbd\xd0\xad\xab\xb7s\xbf\xe9\xa4J\xa4@\xa6\xb8";
const char TEXT_CANNOT_OPEN_DIR_ENGLISH[] = "Cannot make or open this folder. Enter the path again";
// 完成度  (progress, 6 bytes)
const char TEXT_COPY_CAPTION[] = "\xa7\xb9\xa6\xa8\xab\xd7";
const char TEXT_COPY_CAPTION_ENGLISH[] = "Total";
static_assert(sizeof TEXT_COPY_CAPTION_ENGLISH <= sizeof TEXT_COPY_CAPTION, "wider than its place");
// 磁片序號錯誤! 請放入第 %d片磁片於%s, 按<ESC>中斷,任何鍵繼續..  (wrong disk number! put disk %d into %s; Esc stops, 61 bytes)
const char TEXT_WRONG_DISK[] = "\xba\xcf\xa4\xf9\xa7\xc7\xb8\xb9\xbf\xf9\xbb~! \xbd\xd0\xa9\xf1\xa4J\xb2\xc4 %d\xa4\xf9\xba\xcf\xa4\xf9\xa9\xf3%s, \xab\xf6<ESC>\xa4\xa4\xc2_,\xa5\xf4\xa6\xf3\xc1\xe4\xc4~\xc4\xf2..";
const char TEXT_WRONG_DISK_ENGLISH[] = "Wrong disk! Insert disk %d in %s and press any key to go on (Esc stops)";
// 讀取磁片資料...  (reading disk data, 15 bytes)
const char TEXT_READING_DISK[] = "\xc5\xaa\xa8\xfa\xba\xcf\xa4\xf9\xb8\xea\xae\xc6...";
const char TEXT_READING_DISK_ENGLISH[] = "Reading the disk...";
// 磁片 %d  (disk %d, 7 bytes)
const char TEXT_DISK_CAPTION[] = "\xba\xcf\xa4\xf9 %d";
const char TEXT_DISK_CAPTION_ENGLISH[] = "Disk %d";
static_assert(sizeof TEXT_DISK_CAPTION_ENGLISH <= sizeof TEXT_DISK_CAPTION, "wider than its place");
// 請放入第 %d片磁片於%s,     按<ESC>中斷,任何鍵繼續..  (put disk %d into %s; Esc stops, 51 bytes)
const char TEXT_NEXT_DISK[] = "\xbd\xd0\xa9\xf1\xa4J\xb2\xc4 %d\xa4\xf9\xba\xcf\xa4\xf9\xa9\xf3%s,     \xab\xf6<ESC>\xa4\xa4\xc2_,\xa5\xf4\xa6\xf3\xc1\xe4\xc4~\xc4\xf2..";
const char TEXT_NEXT_DISK_ENGLISH[] = "Insert disk %d in %s and press any key to go on (Esc stops)";
// 解壓縮....  (decompressing, 10 bytes)
const char TEXT_DECOMPRESSING[] = "\xb8\xd1\xc0\xa3\xc1\x59....";
const char TEXT_DECOMPRESSING_ENGLISH[] = "Unpacking the files...";
// 解壓完成度  (decompression progress, 10 bytes)
const char TEXT_EXTRACT_CAPTION[] = "\xb8\xd1\xc0\xa3\xa7\xb9\xa6\xa8\xab\xd7";
const char TEXT_EXTRACT_CAPTION_ENGLISH[] = "Unpacking";
static_assert(sizeof TEXT_EXTRACT_CAPTION_ENGLISH <= sizeof TEXT_EXTRACT_CAPTION, "wider than its place");

// The English of what ended an installation, where the one Big5 failure text tells
// every cause alike.
const char CAUSE_ESC[] = "Stopped: you pressed Esc";
const char CAUSE_TEMP_NOT_CREATED[] = "temp.arj cannot be created in the install folder";
const char CAUSE_DISK_NOT_READ[] = "Disk %d cannot be read";
const char CAUSE_TEMP_NOT_WRITTEN[] = "temp.arj cannot be written: the install drive may be full";
const char CAUSE_TEMP_NOT_READ[] = "temp.arj cannot be read";

// The English of the extraction's failure reasons; %s is the name of the entry being
// extracted. A reason not listed is a damaged header, told with the reason itself.
const ExtractionCause EXTRACTION_CAUSES[] = {
    {"crc mismatch", "Damaged data in %s: CRC error"},
    {"size mismatch", "Damaged data in %s: wrong size"},
    {"bad table", "Damaged data in %s: bad code table"},
    {"bad distance", "Damaged data in %s: bad match distance"},
    {"truncated entry", "Damaged data in %s: cut short"},
    {"cannot be created", "%s cannot be created"},
    {"write failed", "%s cannot be written: the install drive may be full"},
    {"out of memory", "Not enough memory to unpack the files"},
    {"cannot read archive", "temp.arj cannot be read"},
    {"no main header", "The disks hold no ARJ archive"},
    {"truncated archive", "The archive on the disks is cut short"},
    {nullptr, "Damaged archive: %s"},
};
