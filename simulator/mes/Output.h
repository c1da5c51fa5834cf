#pragma once

#include "simulator/core/FaultSwitch.h"

#include <json/value.h>

#include <string>
#include <string_view>
#include <vector>

// Writes the text and its zero byte into the caller's buffer; false, leaving an
// empty text when there is room for one, when it does not fit or there is no buffer.
bool PutText(char* buffer, int size, std::string_view text);
// Writes as much of the code page 936 text as fits with its zero byte, whole
// characters only; false without a buffer.
bool PutTextTruncated(char* buffer, int size, std::string_view text);
// Fills every byte of the buffer, leaving no zero byte (the FullBuffer answer).
bool FillBuffer(char* buffer, int size);

// Takes out (MissingMember) or turns into a text (WrongType) the member named
// key in every object of the document.
void MalformMember(Json::Value& document, EMalformed kind, const char* key);
// Gives every member named in `names`, at any depth, another type: an array
// becomes an object, an object an array, a text a number, anything else a text.
void GiveOtherTypes(Json::Value& document, const std::vector<std::string>& names);
// The NotJson and Truncated answers made of a real answer; other kinds leave it.
std::string MalformText(std::string text, EMalformed kind);
