/* The part of the iconv interface FreeXL uses, for the Windows build: conversions from the
 * workbook's code page (or UTF-16LE) to UTF-8, done by Windows' own code page tables. */
#ifndef TAVRELO_ICONV_H
#define TAVRELO_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tavrelo_iconv *iconv_t;

iconv_t iconv_open(const char *tocode, const char *fromcode);
size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
