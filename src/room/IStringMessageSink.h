#pragma once

// Where the server item puts texts for the user: notices of users, system
// texts from the server (GB2312, unconverted) and prompts, which are
// either script text keys or server texts.
class IStringMessageSink {
public:
    virtual ~IStringMessageSink() = default;

    virtual bool InsertUserEnter(const char* pszUserName) = 0;
    virtual bool InsertUserLeave(const char* pszUserName) = 0;
    virtual bool InsertUserOffLine(const char* pszUserName) = 0;
    virtual bool InsertNormalString(const char* pszString) = 0;
    virtual bool InsertSystemString(const char* pszString) = 0;
    virtual bool InsertSystemStringScript(const char* pszString) = 0;
    // nType 1 for the server item's own prompts, 0 for a server's eject text.
    virtual bool InsertPromptString(const char* pszString, int nType) = 0;
    virtual bool InsertGladString(const char* pszContent, const char* pszNickName, const char* pszNum,
                                  unsigned int colText, unsigned int colName, unsigned int colNum) = 0;
};
