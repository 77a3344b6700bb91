// The driver's texts, as Big5 bytes: the help panel, the field labels, the closing
// texts and the critical-error texts; beside each, its English for the screen in words.
#pragma once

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
extern const char text_install_failed_english[];
// The critical-error texts by error code, and their English.
extern const char* const critical_error_texts[16];
extern const char* const critical_error_english[16];
// The request for the game's disks shown before the form when the start drive is empty.
extern const char text_drop_request[];  // "請將遊戲的磁片映像檔、ZIP 檔或資料夾拖放到這裡"
extern const char text_drop_request_english[];
