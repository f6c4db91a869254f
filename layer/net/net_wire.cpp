// Little-endian fields, strings as a length byte and the bytes.
#include "layer/net/net_wire.h"

#include <cstdint>

namespace {

constexpr size_t MaxText = 200;

struct Writer {
    std::vector<uint8_t> out;
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    // Wider fields are split into halves, low half first, down to single bytes, so the machine's
    // own byte order plays no part: u32(0x01020304) appends 04 03 02 01.
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void u64(uint64_t v) {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    // Cuts at MaxText so that the length fits its byte and Reader::text accepts it: 250 characters
    // go out as the byte 200 and the first 200 of them. Characters are not checked here, though
    // the reader refuses those outside 0x20 to 0x7E.
    void text(const std::string& s) {
        const size_t n = s.size() < MaxText ? s.size() : MaxText;
        u8(static_cast<uint8_t>(n));
        out.insert(out.end(), s.begin(), s.begin() + static_cast<long>(n));
    }
};

// Once ok is false it stays false, and u8 at the end of the bytes gives 0 without moving p.
// Callers can therefore read several fields in a row and test ok afterwards, but must test it
// before trusting a count.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool ok = true;
    uint8_t u8() {
        if (left < 1) {
            ok = false;
            return 0;
        }
        left--;
        return *p++;
    }
    uint16_t u16() {
        // The low byte needs a statement of its own: the operands of | have no fixed order of
        // evaluation, so two reads in one expression could swap the bytes.
        const uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    uint32_t u32() {
        const uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    uint64_t u64() {
        const uint64_t lo = u32();
        return lo | (static_cast<uint64_t>(u32()) << 32);
    }
    std::string text() {
        const size_t n = u8();
        // Tested before p is used: a length of 5 with 3 bytes left fails without reading past the
        // end.
        if (!ok || n > left || n > MaxText) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p), n);
        for (char c : s)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) ok = false;
        p += n;
        left -= n;
        return s;
    }
};

bool validSlot(uint8_t slot) { return slot >= 1 && slot <= NetMaxPlayers; }

bool readEvents(Reader& r, std::vector<NetEvent>& events) {
    const uint8_t count = r.u8();
    if (!r.ok || count > NetMaxEventsPerPoint) return false;
    for (uint8_t i = 0; i < count && r.ok; i++) {
        NetEvent e;
        const uint8_t k = r.u8();
        if (k > NetEvent::Typed) return false;
        e.kind = static_cast<NetEvent::Kind>(k);
        e.entry = r.u8();
        const uint8_t flags = r.u8();
        // -1 travels as 0xFFFF and becomes -1 again through the signed cast, so the range test
        // below sees the signed value: 0xFFFE turns into -2 and is refused.
        e.scancode = static_cast<int16_t>(r.u16());
        e.character = static_cast<int16_t>(r.u16());
        // Flags above 3 carry bits the encoder does not set.
        if (flags > 3 || e.entry >= 128 || e.scancode < -1 || e.scancode >= 512 || e.character < -1 ||
            e.character > 255)
            return false;
        e.extended = flags & 1;
        e.numLock = flags & 2;
        events.push_back(e);
    }
    return r.ok;
}

}  // namespace

// The kind byte comes first, then the fields of that kind alone. Nothing in the bytes names a
// field, so a change of order or width here must be made in decodeNetMessage too.
std::vector<uint8_t> encodeNetMessage(const NetMessage& m) {
    Writer w;
    w.u8(m.kind);
    switch (m.kind) {
        case NetMessage::Hello:
            w.u8(m.protocol);
            w.text(m.version);
            w.u16(static_cast<uint16_t>(m.dataFiles.size()));
            for (const NetDataFile& f : m.dataFiles) {
                w.text(f.name);
                w.u64(f.hash);
            }
            break;
        case NetMessage::Welcome:
            w.u8(m.slot);
            w.u8(m.players);
            w.u32(m.seed);
            w.u16(m.delay);
            break;
        case NetMessage::Refuse:
        case NetMessage::End: w.text(m.reason); break;
        case NetMessage::Left:
            w.u8(m.slot);
            w.u32(m.point);
            break;
        case NetMessage::Inputs:
            // No count precedes these: the array's size is itself part of the format.
            for (uint32_t h : m.have) w.u32(h);
            w.u8(static_cast<uint8_t>(m.runs.size()));
            for (const NetRun& run : m.runs) {
                w.u8(run.slot);
                w.u32(run.first);
                w.u8(static_cast<uint8_t>(run.batches.size()));
                for (const NetBatch& b : run.batches) {
                    w.u8(static_cast<uint8_t>(b.events.size()));
                    for (const NetEvent& e : b.events) {
                        w.u8(e.kind);
                        w.u8(e.entry);
                        w.u8(static_cast<uint8_t>((e.extended ? 1 : 0) | (e.numLock ? 2 : 0)));
                        w.u16(static_cast<uint16_t>(e.scancode));
                        w.u16(static_cast<uint16_t>(e.character));
                    }
                    w.u32(b.frame);
                    w.u64(b.hash);
                }
            }
            break;
    }
    return w.out;
}

// Fills m as it reads, so after false it may hold half a message; use it only after true.
bool decodeNetMessage(const uint8_t* bytes, size_t length, NetMessage& m) {
    if (!bytes || length == 0) return false;
    Reader r{bytes, length};
    m = NetMessage{};
    const uint8_t kind = r.u8();
    switch (kind) {
        case NetMessage::Hello: {
            m.protocol = r.u8();
            m.version = r.text();
            const uint16_t count = r.u16();
            if (!r.ok || count > NetMaxDataFiles) return false;
            for (uint16_t i = 0; i < count && r.ok; i++) {
                NetDataFile f;
                f.name = r.text();
                f.hash = r.u64();
                m.dataFiles.push_back(f);
            }
            break;
        }
        case NetMessage::Welcome:
            m.slot = r.u8();
            m.players = r.u8();
            m.seed = r.u32();
            m.delay = r.u16();
            // Joiners' slots start at 2 and cannot exceed the number of players: slot 3 of 2 is
            // refused, slot 2 of 2 passes.
            if (m.slot < 2 || !validSlot(m.slot) || m.players < 2 || m.players > NetMaxPlayers || m.slot > m.players)
                return false;
            break;
        case NetMessage::Refuse:
        case NetMessage::End: m.reason = r.text(); break;
        case NetMessage::Left:
            m.slot = r.u8();
            m.point = r.u32();
            if (!validSlot(m.slot)) return false;
            break;
        case NetMessage::Inputs: {
            for (uint32_t& h : m.have) h = r.u32();
            const uint8_t runs = r.u8();
            if (!r.ok || runs > NetMaxPlayers) return false;
            for (uint8_t i = 0; i < runs && r.ok; i++) {
                NetRun run;
                run.slot = r.u8();
                run.first = r.u32();
                const uint8_t count = r.u8();
                // The sum is taken in 64 bits because 32 would wrap. A run at 0xFFFFFFFF may hold
                // one batch, giving exactly 2^32; with two, the second point would not fit in 32
                // bits.
                if (!r.ok || !validSlot(run.slot) || count == 0 || count > NetMaxBatchesPerRun ||
                    static_cast<uint64_t>(run.first) + count > (uint64_t{1} << 32))
                    return false;
                // One run a player: a second would say two things about the same points.
                for (const NetRun& other : m.runs)
                    if (other.slot == run.slot) return false;
                for (uint8_t j = 0; j < count && r.ok; j++) {
                    NetBatch b;
                    if (!readEvents(r, b.events)) return false;
                    b.frame = r.u32();
                    b.hash = r.u64();
                    run.batches.push_back(std::move(b));
                }
                m.runs.push_back(std::move(run));
            }
            break;
        }
        default: return false;
    }
    // The switch has already turned away unknown values, so the cast gives a named kind.
    m.kind = static_cast<NetMessage::Kind>(kind);
    // Trailing bytes mean a message of another shape: refused too.
    return r.ok && r.left == 0;
}
