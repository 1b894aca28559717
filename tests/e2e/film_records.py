"""Film files as the program stores them, made and read from outside as
another program would: the end-to-end tests, on Linux and under wine, share
this one copy of the layout."""

import struct

# A film file holds records of this size, one after another. It is
# FilmRecordSize of filmfile/TFilmRecord.h, written out again because the suite
# reads and makes the files from outside, as another program would.
FILM_RECORD_SIZE = 68
# A record's fields, packed without gaps: three short strings (a length byte,
# then room for that many cp1251 bytes) and two little-endian int32s.
TITLE_OFFSET, TITLE_ROOM = 0, 20
GENRE_OFFSET, GENRE_ROOM = TITLE_OFFSET + 1 + TITLE_ROOM, 20
COUNTRY_OFFSET, COUNTRY_ROOM = GENRE_OFFSET + 1 + GENRE_ROOM, 17
YEAR_OFFSET = COUNTRY_OFFSET + 1 + COUNTRY_ROOM
DURATION_OFFSET = YEAR_OFFSET + 4
# The fields fill the record exactly; a slip in the layout shows here first.
assert DURATION_OFFSET + 4 == FILM_RECORD_SIZE


def short_string(text, room, filler=b"\0"):
    data = text.encode("cp1251")
    assert len(data) <= room, text
    return bytes([len(data)]) + data + filler * (room - len(data))


def film_record(title, genre, country, year, duration, filler=b"\0"):
    """One record as the program writes it; filler goes after each text."""
    record = bytearray(FILM_RECORD_SIZE)
    for offset, room, text in [
        (TITLE_OFFSET, TITLE_ROOM, title),
        (GENRE_OFFSET, GENRE_ROOM, genre),
        (COUNTRY_OFFSET, COUNTRY_ROOM, country),
    ]:
        record[offset : offset + 1 + room] = short_string(text, room, filler)
    struct.pack_into("<i", record, YEAR_OFFSET, year)
    struct.pack_into("<i", record, DURATION_OFFSET, duration)
    assert len(record) == FILM_RECORD_SIZE
    return bytes(record)
