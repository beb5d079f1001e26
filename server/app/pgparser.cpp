/*
 * Puts the libpg_query library behind Qt types: scan gives the tokens of a text, parseToJson its
 * parse tree. The scanner's answer is a protocol-buffer message, which WireReader walks field by
 * field while readToken fills one Token from each nested message. Unknown fields are skipped,
 * whereas malformed bytes make the whole scan fail instead of giving a partial list. The library's
 * results are copied before they are freed.
 */
#include "app/pgparser.h"

#include <pg_query.h>

namespace PgParser {

namespace {

// The scanner answers in the protocol-buffer wire format; only two small messages are read:
// ScanResult { int32 version = 1; repeated ScanToken tokens = 2; } and
// ScanToken { int32 start = 1; int32 end = 2; Token token = 4; KeywordKind keyword_kind = 5; }.
class WireReader
{
public:
    // Only a view: the bytes stay with the caller and must outlive the reader.
    WireReader(const char *data, size_t size)
        : m_at(reinterpret_cast<const unsigned char *>(data))
        , m_end(m_at + size)
    {
    }

    bool atEnd() const { return m_at >= m_end; }

    bool varint(quint64 *value)
    {
        *value = 0;
        // Each byte carries seven bits, lowest group first, and its top bit says that more follow.
        // The bytes 0xAC 0x02 give 44 + (2 << 7) = 300. A number still unfinished after ten bytes
        // is malformed.
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_at >= m_end)
                return false;
            const unsigned char byte = *m_at++;
            *value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }

    // A field's key; false at a malformed one.
    bool key(int *field, int *wireType)
    {
        // The low three bits are the wire type, the rest the field number: 0x12 is 18, so field 2
        // with wire type 2, which is how a token appears in the scan result.
        quint64 k = 0;
        if (!varint(&k))
            return false;
        *field = int(k >> 3);
        *wireType = int(k & 7);
        return true;
    }

    // The bytes of a length-delimited field.
    bool bytes(WireReader *inner)
    {
        // The length is checked against the bytes left before anything moves, so the inner reader
        // cannot run past the outer one.
        quint64 length = 0;
        if (!varint(&length) || length > quint64(m_end - m_at))
            return false;
        *inner = WireReader(reinterpret_cast<const char *>(m_at), size_t(length));
        m_at += length;
        return true;
    }

    bool skip(int wireType)
    {
        quint64 ignored = 0;
        WireReader inner(nullptr, 0);
        // Varint, eight bytes, length-delimited and four bytes. Other types have no length known
        // here, so reading cannot go on after them.
        switch (wireType) {
        case 0:
            return varint(&ignored);
        case 1:
            return advance(8);
        case 2:
            return bytes(&inner);
        case 5:
            return advance(4);
        default:
            return false;
        }
    }

private:
    bool advance(size_t n)
    {
        if (size_t(m_end - m_at) < n)
            return false;
        m_at += n;
        return true;
    }

    const unsigned char *m_at;
    const unsigned char *m_end;
};

bool readToken(WireReader reader, Token *token)
{
    // Fields that are zero are not sent, so the first token of a text may come without a start;
    // Token's default of 0 then holds.
    while (!reader.atEnd()) {
        int field = 0;
        int wireType = 0;
        if (!reader.key(&field, &wireType))
            return false;
        quint64 value = 0;
        if (wireType != 0) {
            if (!reader.skip(wireType))
                return false;
            continue;
        }
        if (!reader.varint(&value))
            return false;
        switch (field) {
        case 1:
            token->start = int(value);
            break;
        case 2:
            token->end = int(value);
            break;
        case 4:
            token->kind = int(value);
            break;
        case 5:
            token->keyword = value != 0;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

std::optional<QList<Token>> scan(const QByteArray &utf8)
{
    const PgQueryScanResult result = pg_query_scan(utf8.constData());
    std::optional<QList<Token>> tokens;
    if (!result.error) {
        tokens.emplace();
        WireReader reader(result.pbuf.data, result.pbuf.len);
        // Resetting tokens marks the failure and also ends the loop, so the scan result is freed
        // on every path.
        while (!reader.atEnd() && tokens) {
            int field = 0;
            int wireType = 0;
            WireReader inner(nullptr, 0);
            if (!reader.key(&field, &wireType)) {
                tokens.reset();
            } else if (field == 2 && wireType == 2) {
                Token token;
                if (!reader.bytes(&inner) || !readToken(inner, &token))
                    tokens.reset();
                else
                    tokens->append(token);
            } else if (!reader.skip(wireType)) {
                tokens.reset();
            }
        }
    }
    pg_query_free_scan_result(result);
    return tokens;
}

QByteArray parseToJson(const QByteArray &utf8, QString *error)
{
    // *error is written only on failure, and the JSON is then empty.
    const PgQueryParseResult result = pg_query_parse(utf8.constData());
    QByteArray json;
    if (result.error)
        *error = QString::fromUtf8(result.error->message);
    else
        json = QByteArray(result.parse_tree);
    pg_query_free_parse_result(result);
    return json;
}

} // namespace PgParser
