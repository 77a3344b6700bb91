// The driver's texts, as Big5 bytes: the help panel, the field labels, the closing
// texts and the critical-error texts; beside each, its English for the English screen
// and the screen in words.
#pragma once
#include <cstdint>

extern const char help_text_move[];       // "<" arrows "> 移動游標"
extern const char help_text_install[];    // "<F1> 開始安裝"
extern const char help_text_quit[];       // "<F3> 結束安裝程式"
extern const char label_text_source[];    // "母片磁碟"
extern const char label_text_path[];      // "安裝路徑"
extern const char text_install_done[];    // the closing advice, "...<安裝完成>"
extern const char text_install_failed[];  // "crc 錯誤! 安裝程式結束 !"
extern const char help_text_move_english[];
extern const char help_text_install_english[];
extern const char help_text_quit_english[];
extern const char label_text_source_english[];
extern const char label_text_path_english[];
extern const char text_install_done_english[];
extern const char text_install_failed_english[];  // "%s.\nThe installer ends.", %s the cause
// A critical error's texts: the Big5 prompt, and the English of what failed, which
// follows the drive or the disk it names ("Drive C:" "is write-protected").
struct CriticalErrorText {
    const char* big5;     // the description padded to 26 bytes, then the choice
    const char* english;  // what failed
    uint8_t names_disk;   // 1: a read error names the source disk being copied ("Disk 2")
};
extern const CriticalErrorText critical_error_texts[16];  // by error code
extern const char critical_error_prompt_english[];        // "%s.\na) abort  r) retry"
// The request for the game's disks shown before the form when the start drive is empty.
extern const char text_drop_request[];  // "請將遊戲的磁片映像檔、ZIP 檔或資料夾拖放到這裡"
extern const char text_drop_request_english[];
