/* iconv for FreeXL on Windows. FreeXL names the code page of a workbook's strings ("CP936",
 * "UTF-16LE", "MacRoman", ...) and always converts to UTF-8, one whole string per call, so this
 * converts the whole input at once through UTF-16 with MultiByteToWideChar and
 * WideCharToMultiByte. Other target encodings are refused, as iconv refuses an unknown name. */
#include "iconv.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

struct tavrelo_iconv {
    UINT codePage; /* 0: the input is already UTF-16LE */
};

static int sameName(const char *a, const char *b)
{
    return _stricmp(a, b) == 0;
}

/* The Windows code page of an encoding name, 0 for UTF-16LE, -1 when unknown. */
static long codePageOf(const char *name)
{
    if (sameName(name, "UTF-16LE"))
        return 0;
    if (sameName(name, "UTF-8"))
        return CP_UTF8;
    if (sameName(name, "ASCII"))
        return 20127;
    if (sameName(name, "MacRoman"))
        return 10000;
    if ((name[0] == 'C' || name[0] == 'c') && (name[1] == 'P' || name[1] == 'p') && name[2] != '\0') {
        char *end = NULL;
        const long page = strtol(name + 2, &end, 10);
        if (*end == '\0' && page > 0 && page < 65536 && IsValidCodePage((UINT)page))
            return page;
    }
    return -1;
}

iconv_t iconv_open(const char *tocode, const char *fromcode)
{
    const long from = codePageOf(fromcode);
    if (!sameName(tocode, "UTF-8") || from < 0) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    iconv_t cd = malloc(sizeof *cd);
    if (cd == NULL) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    cd->codePage = (UINT)from;
    return cd;
}

int iconv_close(iconv_t cd)
{
    free(cd);
    return 0;
}

size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft)
{
    /* No shift state is kept between calls, so a reset has nothing to do. */
    if (inbuf == NULL || *inbuf == NULL || *inbytesleft == 0)
        return 0;
    if (*inbytesleft > INT_MAX || *outbytesleft > INT_MAX) {
        errno = E2BIG;
        return (size_t)-1;
    }

    const WCHAR *wide;
    int wideLength;
    WCHAR *converted = NULL;
    if (cd->codePage == 0) {
        if (*inbytesleft % 2 != 0) {
            errno = EINVAL;
            return (size_t)-1;
        }
        wide = (const WCHAR *)*inbuf;
        wideLength = (int)(*inbytesleft / 2);
    } else {
        const int inLength = (int)*inbytesleft;
        wideLength = MultiByteToWideChar(cd->codePage, MB_ERR_INVALID_CHARS, *inbuf, inLength, NULL, 0);
        if (wideLength <= 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        converted = malloc(sizeof(WCHAR) * (size_t)wideLength);
        if (converted == NULL) {
            errno = ENOMEM;
            return (size_t)-1;
        }
        MultiByteToWideChar(cd->codePage, MB_ERR_INVALID_CHARS, *inbuf, inLength, converted, wideLength);
        wide = converted;
    }

    const int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wideLength, NULL, 0, NULL, NULL);
    int result = 0;
    if (needed <= 0) {
        errno = EILSEQ;
        result = -1;
    } else if ((size_t)needed > *outbytesleft) {
        errno = E2BIG;
        result = -1;
    } else {
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wideLength, *outbuf, needed, NULL, NULL);
        *outbuf += needed;
        *outbytesleft -= (size_t)needed;
        *inbuf += *inbytesleft;
        *inbytesleft = 0;
    }
    free(converted);
    return result == 0 ? 0 : (size_t)-1;
}
