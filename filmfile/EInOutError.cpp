/*
 * Builds the error from a code; the file-name form gets its message from IoResultMessage, then
 * delegates.
 */
#include "filmfile/EInOutError.h"

#include "filmfile/IoResultText.h"

EInOutError::EInOutError(TIoResult errorCode, const std::string& message)
    : std::runtime_error(message), errorCode_(errorCode) {}

EInOutError::EInOutError(TIoResult errorCode, std::u16string_view fileName)
    : EInOutError(errorCode, IoResultMessage(errorCode, fileName)) {}
