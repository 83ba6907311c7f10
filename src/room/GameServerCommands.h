/*
 * Names the numbers that identify a message by its main and sub command together. A sub number has
 * meaning only under its main: 100 is a logon success under main 1, a user enter under main 3 and
 * the game status under main 100. Code must therefore choose by the main number first. The values
 * travel on the wire, so changing one here alone breaks the match with the server.
 */
#pragma once

// Main and sub command numbers of the game-server protocol that the server
// item sends or reads. The game's own messages (main 200) are the table's.

// Logon.
inline constexpr int MDM_GR_LOGON = 1;
inline constexpr int SUB_GR_LOGON_USERID = 1;
inline constexpr int SUB_GR_LOGON_SUCCESS = 100;
// The payload starts with a result code of kFailureCodeSize (4) bytes; the text comes after it.
inline constexpr int SUB_GR_LOGON_FAILURE = 101;
inline constexpr int SUB_GR_LOGON_FINISH = 102;
inline constexpr int SUB_GR_UPDATE_NOTIFY = 200;

// Configuration.
inline constexpr int MDM_GR_CONFIG = 2;
inline constexpr int SUB_GR_CONFIG_COLUMN = 100;
// Brings the table and chair counts from which the room's tables are rebuilt, dropping the old
// ones.
inline constexpr int SUB_GR_CONFIG_SERVER = 101;
inline constexpr int SUB_GR_CONFIG_PROPERTY = 102;
inline constexpr int SUB_GR_CONFIG_FINISH = 103;
inline constexpr int SUB_GR_CONFIG_USER_RIGHT = 104;

// Users and seats.
inline constexpr int MDM_GR_USER = 3;
inline constexpr int SUB_GR_USER_SITDOWN = 3;
inline constexpr int SUB_GR_USER_STANDUP = 4;
// The payload is the 78-byte tagUserInfoHead and then extension items (DTP_GR_*), so its length
// varies and 78 is only the minimum.
inline constexpr int SUB_GR_USER_ENTER = 100;
inline constexpr int SUB_GR_USER_SCORE = 101;
inline constexpr int SUB_GR_USER_STATUS = 102;
// Laid out like SUB_GR_LOGON_FAILURE, with the 4-byte code before the text.
inline constexpr int SUB_GR_REQUEST_FAILURE = 103;
inline constexpr int SUB_GR_USER_CHAT = 201;
inline constexpr int SUB_GR_USER_EXPRESSION = 202;
inline constexpr int SUB_GR_WISPER_CHAT = 203;
inline constexpr int SUB_GR_WISPER_EXPRESSION = 204;
inline constexpr int SUB_GR_PROPERTY_SUCCESS = 301;
inline constexpr int SUB_GR_PROPERTY_FAILURE = 302;
inline constexpr int SUB_GR_PROPERTY_MESSAGE = 303;
inline constexpr int SUB_GR_PROPERTY_EFFECT = 304;
inline constexpr int SUB_GR_PROPERTY_TRUMPET = 305;
inline constexpr int SUB_GR_GLAD_MESSAGE = 400;

// Table status.
inline constexpr int MDM_GR_STATUS = 4;
inline constexpr int SUB_GR_TABLE_INFO = 100;
inline constexpr int SUB_GR_TABLE_STATUS = 101;

// Matches.
inline constexpr int MDM_GR_MATCH = 9;
inline constexpr int SUB_GR_MATCH_FEE = 400;
inline constexpr int SUB_GR_MATCH_NUM = 401;
inline constexpr int SUB_GR_MATCH_INFO = 403;
// 404 occurs under three mains: here, as SUB_GR_JOIN_PRIVATE under main 10 and as
// SUB_GF_MATCH_WAIT_TIP under main 100.
inline constexpr int SUB_GR_MATCH_WAIT_TIP = 404;
inline constexpr int SUB_GR_MATCH_RESULT = 405;
inline constexpr int SUB_GR_MATCH_STATUS = 406;
inline constexpr int SUB_GR_MATCH_GOLDUPDATE = 409;
inline constexpr int SUB_GR_MATCH_ELIMINATE = 410;
inline constexpr int SUB_GR_MATCH_JOIN_RESOULT = 411;

// Private rooms. 402 and 404 are the table's requests.
inline constexpr int MDM_GR_PRIVATE = 10;
inline constexpr int SUB_GR_PRIVATE_INFO = 401;
inline constexpr int SUB_GR_CREATE_PRIVATE = 402;
inline constexpr int SUB_GR_CREATE_PRIVATE_SUCESS = 403;
inline constexpr int SUB_GR_JOIN_PRIVATE = 404;
// The GF names from here on still belong to main 10, not to the frame's main 100.
inline constexpr int SUB_GF_PRIVATE_ROOM_INFO = 405;
inline constexpr int SUB_GF_PRIVATE_DISMISS = 406;
inline constexpr int SUB_GF_PRIVATE_END = 407;
inline constexpr int SUB_GF_PRIVATE_ROOM_INFO_EX = 409;

// The game frame.
inline constexpr int MDM_GF_FRAME = 100;
// Sent as the packed 9-byte CMD_GF_GameOption. Its frame version is filled, while the field of
// that name in the logon record stays zero.
inline constexpr int SUB_GF_GAME_OPTION = 1;
inline constexpr int SUB_GF_USER_READY = 2;
inline constexpr int SUB_GF_USER_CHAT = 10;
inline constexpr int SUB_GF_USER_EXPRESSION = 11;
inline constexpr int SUB_GF_USER_VOICE = 12;
inline constexpr int SUB_GF_GAME_STATUS = 100;
inline constexpr int SUB_GF_GAME_SCENE = 101;
inline constexpr int SUB_GF_LOOKON_STATUS = 102;
// Has the same 4-byte head as SUB_CM_SYSTEM_MESSAGE under main 1000: type bits, then the length of
// the text that follows.
inline constexpr int SUB_GF_SYSTEM_MESSAGE = 200;
inline constexpr int SUB_GF_ACTION_MESSAGE = 201;
inline constexpr int SUB_GF_MATCH_WAIT_TIP = 404;

// The game's own messages.
inline constexpr int MDM_GF_GAME = 200;

// The system message outside the frame.
inline constexpr int MDM_CM_SYSTEM = 1000;
inline constexpr int SUB_CM_SYSTEM_MESSAGE = 1;

// System message type bits, in the order they are checked.
inline constexpr unsigned short SMT_CHAT = 0x0001;
inline constexpr unsigned short SMT_EJECT = 0x0002;
inline constexpr unsigned short SMT_PROMPT = 0x0010;
inline constexpr unsigned short SMT_CLOSE_ROOM = 0x0100;
inline constexpr unsigned short SMT_CLOSE_GAME = 0x0200;
inline constexpr unsigned short SMT_CLOSE_LINK = 0x0400;

// Versions the game option carries.
inline constexpr unsigned int VERSION_FRAME = 0x06060003;
