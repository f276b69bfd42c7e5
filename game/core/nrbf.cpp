/*
 * Reads and writes the saved progress as a .NET binary serialization stream. Decoding takes two
 * passes: Parser::Run reads every record into tables of objects, class metadata and libraries, and
 * Extract then follows references from the root object and copies the named members into a
 * Progress. The split is needed because a reference may stand before the object it names. Errors
 * travel as false plus one message and end up in the DecodeResult. EncodeProgress needs no tables:
 * it writes one fixed sequence of records with fixed object IDs, which the decoder can read back.
 */
#include "game/core/nrbf.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace holdout::nrbf {
namespace {

// Record types (MS-NRBF 2.1.2.1).
constexpr std::uint8_t kRecHeader = 0;
constexpr std::uint8_t kRecClassWithId = 1;
constexpr std::uint8_t kRecSystemClassWithMembers = 2;
constexpr std::uint8_t kRecClassWithMembers = 3;
constexpr std::uint8_t kRecSystemClassWithMembersAndTypes = 4;
constexpr std::uint8_t kRecClassWithMembersAndTypes = 5;
constexpr std::uint8_t kRecBinaryObjectString = 6;
constexpr std::uint8_t kRecBinaryArray = 7;
constexpr std::uint8_t kRecMemberPrimitiveTyped = 8;
constexpr std::uint8_t kRecMemberReference = 9;
constexpr std::uint8_t kRecObjectNull = 10;
constexpr std::uint8_t kRecMessageEnd = 11;
constexpr std::uint8_t kRecBinaryLibrary = 12;
constexpr std::uint8_t kRecObjectNullMultiple256 = 13;
constexpr std::uint8_t kRecObjectNullMultiple = 14;
constexpr std::uint8_t kRecArraySinglePrimitive = 15;
constexpr std::uint8_t kRecArraySingleObject = 16;
constexpr std::uint8_t kRecArraySingleString = 17;

// Binary types (2.1.2.2).
constexpr std::uint8_t kBtPrimitive = 0;
constexpr std::uint8_t kBtSystemClass = 3;
constexpr std::uint8_t kBtClass = 4;
constexpr std::uint8_t kBtPrimitiveArray = 7;

// Primitive types (2.1.2.3).
constexpr std::uint8_t kPtBoolean = 1;
constexpr std::uint8_t kPtInt32 = 8;
constexpr std::uint8_t kPtSingle = 11;

// Record calls itself through ClassValues and Elements for nested objects; this limit keeps a
// deeply nested stream from using up the call stack.
constexpr int kMaxDepth = 32;
// Elements of object arrays kept in memory, over the whole stream. The save needs 9.
constexpr std::size_t kMaxObjectElements = 1u << 16;
constexpr std::int32_t kMaxMembers = 1024;
constexpr std::size_t kMaxObjects = 1u << 16;

// Type 4 is unassigned in the format. Codes above 16 are refused too, as they have no inline value
// to read.
bool ValidPrimitive(std::uint8_t pt) { return pt >= 1 && pt <= 16 && pt != 4; }

// Bytes of a fixed-size primitive; 0 for the variable-size ones (Char, Decimal).
std::size_t PrimitiveSize(std::uint8_t pt) {
  switch (pt) {
    case 1: case 2: case 10: return 1;
    case 7: case 14: return 2;
    case 8: case 11: case 15: return 4;
    case 6: case 9: case 12: case 13: case 16: return 8;
    default: return 0;
  }
}

// One member or array element. An object is never held here, only its ID, and an OtherPrimitive
// says that a value was read past without keeping it.
struct Value {
  enum Kind : std::uint8_t { Null, Bool, Int32, Single, OtherPrimitive, Ref } kind = Null;
  std::int32_t i = 0;  // Int32 value, or the object ID of a Ref
  std::uint32_t bits = 0;  // Single, as stored
  bool b = false;
};

// The layout of a class, shared by all objects that name it through ClassWithId. When types were
// written, binaryTypes and primitiveTypes run parallel to members.
struct Meta {
  std::string name;
  std::vector<std::string> members;
  std::vector<std::uint8_t> binaryTypes;  // empty for a class written without types
  std::vector<std::uint8_t> primitiveTypes;
  std::int32_t libraryId = 0;  // 0 for a system class
};

// Which fields count depends on kind: Class uses meta and values, ObjectArray uses values and
// length, PrimitiveArray uses primitiveType and length, with ints filled for Int32 alone. A String
// keeps no text, since no text value is needed from the save.
struct Obj {
  enum Kind : std::uint8_t { Class, PrimitiveArray, ObjectArray, String } kind = Class;
  std::size_t meta = 0;
  std::vector<Value> values;  // class members in metadata order, or array elements
  std::uint8_t primitiveType = 0;
  std::int64_t length = 0;
  std::vector<std::int32_t> ints;  // elements of an Int32 primitive array
  bool zeroBasedVector = false;    // a single-dimension array with lower bound 0
};

Obj MakeObj(Obj::Kind kind, std::size_t meta = 0) {
  Obj o;
  o.kind = kind;
  o.meta = meta;
  return o;
}

class Parser {
 public:
  explicit Parser(std::span<const std::uint8_t> bytes) : d_(bytes.data()), n_(bytes.size()) {}

  bool Run();
  DecodeResult Extract();

  std::string error;

 private:
  enum class Ctx { Top, Member, Element };

  // Keeps the first message, which is the one closest to the cause, and returns false so that
  // callers can return it directly. The offset is the read position at the moment of failure.
  bool Fail(const std::string& what) {
    if (error.empty()) error = "offset " + std::to_string(pos_) + ": " + what;
    return false;
  }
  std::size_t Left() const { return n_ - pos_; }
  // Comparing with what is left, instead of adding k to the position, cannot overflow for a huge
  // k.
  bool Need(std::size_t k) { return Left() >= k || Fail("unexpected end of data"); }
  bool U8(std::uint8_t& v) {
    if (!Need(1)) return false;
    v = d_[pos_++];
    return true;
  }
  bool I32(std::int32_t& v) {
    if (!Need(4)) return false;
    // Put together byte by byte, low byte first, so the result does not depend on the byte order
    // or alignment rules of the machine.
    std::uint32_t u = std::uint32_t(d_[pos_]) | std::uint32_t(d_[pos_ + 1]) << 8 | std::uint32_t(d_[pos_ + 2]) << 16 | std::uint32_t(d_[pos_ + 3]) << 24;
    pos_ += 4;
    v = std::int32_t(u);
    return true;
  }
  bool Skip(std::size_t k) {
    if (!Need(k)) return false;
    pos_ += k;
    return true;
  }
  bool String(std::string& s);
  bool Primitive(std::uint8_t pt, Value& out);
  bool Register(std::int32_t id, Obj obj, Obj*& where);
  bool ClassInfo(std::int32_t& id, Meta& m);
  bool MemberTypeInfo(Meta& m);
  bool AdditionalInfo(std::uint8_t bt, std::uint8_t& pt);
  bool ClassValues(Obj& obj, const Meta& m, int depth);
  bool Elements(Obj& obj, std::int64_t count, std::uint8_t elementBt, std::uint8_t elementPt, int depth);
  bool ClaimElements(std::int64_t count);
  bool Record(std::uint8_t type, int depth, Ctx ctx, Value& out, std::int64_t* nullRun);

  const std::uint8_t* d_;
  std::size_t n_;
  std::size_t pos_ = 0;
  // One budget for the whole stream, not one per array, so many small arrays cannot add up to more
  // than the limit.
  std::size_t elementBudget_ = kMaxObjectElements;
  std::int32_t rootId_ = 0;
  std::unordered_map<std::int32_t, Obj> objects_;
  std::deque<Meta> metas_;  // a deque: nested records add metadata while a class is being read
  // Object ID to index in metas_. ClassWithId names an earlier object, not a layout, so each class
  // object gets an entry.
  std::unordered_map<std::int32_t, std::size_t> metaOfObject_;
  std::unordered_map<std::int32_t, std::string> libraries_;
  // Gathered while reading and compared with libraries_ at the end of Run, because a library may
  // be mentioned before its record arrives.
  std::unordered_set<std::int32_t> librariesUsed_;
};

bool Parser::String(std::string& s) {
  // Length: 7 bits per byte, low groups first, at most 5 bytes, at most 2^31 - 1.
  std::uint32_t len = 0;
  for (int i = 0;; ++i) {
    std::uint8_t b;
    if (!U8(b)) return false;
    // The fifth byte supplies bits 28 to 30, so 7 is its largest value. A set continuation bit is
    // above that too, which ends the length here at the latest.
    if (i == 4) {
      if (b > 0x07) return Fail("string length out of range");
      len |= std::uint32_t(b) << 28;
      break;
    }
    // The bytes AC 02 give 0x2C = 44 from the first and 2 << 7 = 256 from the second, a length of
    // 300.
    len |= std::uint32_t(b & 0x7f) << (7 * i);
    if (!(b & 0x80)) break;
  }
  // Tested before the copy, so a damaged length cannot ask for memory far beyond the size of the
  // stream.
  if (len > Left()) return Fail("string longer than the data left");
  s.assign(reinterpret_cast<const char*>(d_ + pos_), len);
  pos_ += len;
  return true;
}

// Reads one value that stands inline, without a record type in front. Bool, Int32 and Single are
// kept; for the other types only the position moves on, so that the next value is read from the
// right place.
bool Parser::Primitive(std::uint8_t pt, Value& out) {
  out = Value{};
  switch (pt) {
    case kPtBoolean: {
      std::uint8_t b;
      if (!U8(b)) return false;
      if (b > 1) return Fail("boolean value " + std::to_string(b));
      out.kind = Value::Bool;
      out.b = b == 1;
      return true;
    }
    case kPtInt32:
      out.kind = Value::Int32;
      return I32(out.i);
    case kPtSingle: {
      std::int32_t v;
      if (!I32(v)) return false;
      out.kind = Value::Single;
      out.bits = std::uint32_t(v);
      return true;
    }
    case 3: {  // Char: one UTF-8 sequence
      std::uint8_t b;
      if (!U8(b)) return false;
      // The lead byte tells how many bytes follow: 0xE2 means 2 more. The 9 marks a byte that
      // cannot begin a sequence, such as 0x80.
      std::size_t more = b < 0x80 ? 0 : (b >= 0xc2 && b <= 0xdf) ? 1 : (b >= 0xe0 && b <= 0xef) ? 2 : (b >= 0xf0 && b <= 0xf4) ? 3 : 9;
      if (more == 9) return Fail("bad UTF-8 in a char");
      for (std::size_t k = 0; k < more; ++k) {
        if (!U8(b)) return false;
        if ((b & 0xc0) != 0x80) return Fail("bad UTF-8 in a char");
      }
      out.kind = Value::OtherPrimitive;
      return true;
    }
    case 5: {  // Decimal: written as a string
      std::string s;
      out.kind = Value::OtherPrimitive;
      return String(s);
    }
    default: {
      const std::size_t size = PrimitiveSize(pt);
      if (!ValidPrimitive(pt) || size == 0) return Fail("bad primitive type " + std::to_string(pt));
      out.kind = Value::OtherPrimitive;
      return Skip(size);
    }
  }
}

// Callers register an object before reading its contents and fill it through where afterwards, so
// nested records can register their own objects in between.
bool Parser::Register(std::int32_t id, Obj obj, Obj*& where) {
  if (id == 0) return Fail("object ID 0");
  if (objects_.size() >= kMaxObjects) return Fail("too many objects");
  auto [it, fresh] = objects_.emplace(id, std::move(obj));
  if (!fresh) return Fail("object ID " + std::to_string(id) + " used twice");
  where = &it->second;  // node-based map: the reference stays valid while others are added
  return true;
}

bool Parser::ClassInfo(std::int32_t& id, Meta& m) {
  std::int32_t count;
  if (!I32(id) || !String(m.name) || !I32(count)) return false;
  // Every member name takes at least one byte.
  if (count < 0 || count > kMaxMembers || std::size_t(count) > Left()) return Fail("member count " + std::to_string(count));
  m.members.resize(std::size_t(count));
  for (auto& name : m.members)
    if (!String(name)) return false;
  return true;
}

// Reads what follows a binary type code. pt stays 0 unless the type is primitive or a primitive
// array; class names are read only to get past them.
bool Parser::AdditionalInfo(std::uint8_t bt, std::uint8_t& pt) {
  pt = 0;
  switch (bt) {
    case kBtPrimitive:
    case kBtPrimitiveArray:
      if (!U8(pt)) return false;
      if (!ValidPrimitive(pt)) return Fail("bad primitive type " + std::to_string(pt));
      return true;
    case kBtSystemClass: {
      std::string name;
      return String(name);
    }
    case kBtClass: {
      std::string name;
      std::int32_t lib;
      if (!String(name) || !I32(lib)) return false;
      librariesUsed_.insert(lib);
      return true;
    }
    // These types carry nothing more in the stream.
    case 1: case 2: case 5: case 6:
      return true;
    default:
      return Fail("bad binary type " + std::to_string(bt));
  }
}

// All type codes come first, one byte per member, and the extra data follows in the same order.
// The codes therefore have to be taken as a block before the first AdditionalInfo call.
bool Parser::MemberTypeInfo(Meta& m) {
  const std::size_t count = m.members.size();
  if (!Need(count)) return false;
  m.binaryTypes.assign(d_ + pos_, d_ + pos_ + count);
  pos_ += count;
  m.primitiveTypes.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    if (!AdditionalInfo(m.binaryTypes[i], m.primitiveTypes[i])) return false;
  return true;
}

bool Parser::ClassValues(Obj& obj, const Meta& m, int depth) {
  obj.values.resize(m.members.size());
  for (std::size_t i = 0; i < m.members.size(); ++i) {
    // A member declared primitive has no record type byte before its value. Any other member, and
    // each member of a class written without types, starts with one.
    if (!m.binaryTypes.empty() && m.binaryTypes[i] == kBtPrimitive) {
      if (!Primitive(m.primitiveTypes[i], obj.values[i])) return false;
      continue;
    }
    std::uint8_t type;
    // Passing no nullRun makes a null run an error here: a class member takes exactly one value.
    if (!U8(type) || !Record(type, depth + 1, Ctx::Member, obj.values[i], nullptr)) return false;
  }
  return true;
}

bool Parser::ClaimElements(std::int64_t count) {
  // The sign is tested first, because a negative count would turn into a huge unsigned number in
  // the second comparison.
  if (count < 0 || std::uint64_t(count) > elementBudget_) return Fail("array of " + std::to_string(count) + " elements is too long");
  elementBudget_ -= std::size_t(count);
  return true;
}

bool Parser::Elements(Obj& obj, std::int64_t count, std::uint8_t elementBt, std::uint8_t elementPt, int depth) {
  if (elementBt == kBtPrimitive) {
    // Char and Decimal report size 0 but take at least one byte each, so 1 is a lower bound that
    // still limits the count.
    const std::size_t size = std::max<std::size_t>(PrimitiveSize(elementPt), 1);
    if (std::uint64_t(count) > Left() / size) return Fail("array longer than the data left");
  }
  // A null run can stand for many elements, so only the budget bounds an object array.
  if (!ClaimElements(count)) return false;
  obj.values.reserve(std::size_t(count));
  // Counts values, not records: an array of 9 may be three references followed by one null run of
  // 6.
  while (std::int64_t(obj.values.size()) < count) {
    if (elementBt == kBtPrimitive) {
      Value v;
      if (!Primitive(elementPt, v)) return false;
      obj.values.push_back(v);
      continue;
    }
    std::uint8_t type;
    Value v;
    std::int64_t nulls = 0;
    if (!U8(type) || !Record(type, depth + 1, Ctx::Element, v, &nulls)) return false;
    // Only the run records set nulls. A single ObjectNull leaves it at 0 and is added below as the
    // Null value in v.
    if (nulls > 0) {
      if (nulls > count - std::int64_t(obj.values.size())) return Fail("null run past the end of the array");
      obj.values.insert(obj.values.end(), std::size_t(nulls), Value{});
    } else {
      obj.values.push_back(v);
    }
  }
  return true;
}

// Reads the rest of a record whose type byte the caller has already taken. An object is stored in
// objects_ and out receives just its ID; a primitive or null goes into out itself. ctx decides
// which records may stand here: bare values, references and nulls need a member or an element to
// go to, and null runs need an element.
bool Parser::Record(std::uint8_t type, int depth, Ctx ctx, Value& out, std::int64_t* nullRun) {
  if (depth > kMaxDepth) return Fail("objects nested too deeply");
  out = Value{};
  const bool valueCtx = ctx != Ctx::Top;
  auto objectValue = [&](std::int32_t id) {
    out.kind = Value::Ref;
    out.i = id;
    return true;
  };

  // A library record may stand before the record it serves, also in a value's place.
  while (type == kRecBinaryLibrary) {
    std::int32_t id;
    std::string name;
    if (!I32(id) || !String(name)) return false;
    if (!libraries_.emplace(id, std::move(name)).second) return Fail("library ID " + std::to_string(id) + " used twice");
    // At top level the library is a record of its own and Run reads the next one. In a value's
    // place the value is still to come, so its type byte is read and the loop tests it again.
    if (!valueCtx) return true;
    if (!U8(type)) return false;
  }

  switch (type) {
    case kRecClassWithId: {
      std::int32_t id, metaId;
      if (!I32(id) || !I32(metaId)) return false;
      auto m = metaOfObject_.find(metaId);
      if (m == metaOfObject_.end()) return Fail("ClassWithId refers to unknown metadata " + std::to_string(metaId));
      // The index is copied out because adding to metaOfObject_ may rehash the map and invalidate
      // the iterator m.
      const std::size_t mi = m->second;
      Obj* obj;
      if (!Register(id, MakeObj(Obj::Class, mi), obj)) return false;
      // Lets a later ClassWithId refer to this object as well as to the one that brought the
      // layout.
      metaOfObject_.emplace(id, mi);
      if (!ClassValues(*obj, metas_[mi], depth)) return false;
      return objectValue(id);
    }
    case kRecSystemClassWithMembers:
    case kRecClassWithMembers:
    case kRecSystemClassWithMembersAndTypes:
    case kRecClassWithMembersAndTypes: {
      Meta m;
      std::int32_t id;
      if (!ClassInfo(id, m)) return false;
      const bool typed = type == kRecSystemClassWithMembersAndTypes || type == kRecClassWithMembersAndTypes;
      if (typed && !MemberTypeInfo(m)) return false;
      if (type == kRecClassWithMembers || type == kRecClassWithMembersAndTypes) {
        // The library ID stands after the member types, and only in the two record types that are
        // not system classes.
        if (!I32(m.libraryId)) return false;
        librariesUsed_.insert(m.libraryId);
      }
      metas_.push_back(std::move(m));
      const std::size_t mi = metas_.size() - 1;
      Obj* obj;
      if (!Register(id, MakeObj(Obj::Class, mi), obj)) return false;
      metaOfObject_.emplace(id, mi);
      if (!ClassValues(*obj, metas_[mi], depth)) return false;
      return objectValue(id);
    }
    case kRecBinaryObjectString: {
      std::int32_t id;
      std::string s;
      if (!I32(id) || !String(s)) return false;
      Obj* obj;
      if (!Register(id, MakeObj(Obj::String), obj)) return false;
      return objectValue(id);
    }
    case kRecBinaryArray: {
      std::int32_t id, rank;
      std::uint8_t arrayType;
      if (!I32(id) || !U8(arrayType) || !I32(rank)) return false;
      if (arrayType > 5) return Fail("bad array type " + std::to_string(arrayType));
      if (rank < 1 || rank > 32) return Fail("array rank " + std::to_string(rank));
      std::int64_t count = 1;
      for (std::int32_t r = 0; r < rank; ++r) {
        std::int32_t len;
        if (!I32(len)) return false;
        if (len < 0) return Fail("negative array length");
        count *= len;
        // Tested after every factor, so the product cannot overflow: at most 65,536 times a 31-bit
        // length fits easily in 64 bits.
        if (count > std::int64_t(kMaxObjectElements)) return Fail("array too long");
      }
      std::int32_t lowerBound = 0;
      // Array types 3 to 5 carry a lower bound per dimension. Just the last one is kept, which is
      // enough because it is used for rank 1 alone.
      if (arrayType >= 3)
        for (std::int32_t r = 0; r < rank; ++r)
          if (!I32(lowerBound)) return false;
      std::uint8_t bt, pt;
      if (!U8(bt) || !AdditionalInfo(bt, pt)) return false;
      Obj* obj;
      if (!Register(id, MakeObj(Obj::ObjectArray), obj)) return false;
      obj->length = count;
      // Set before the elements are read; Extract later accepts the survivor array only with this
      // flag.
      obj->zeroBasedVector = rank == 1 && (arrayType == 0 || (arrayType == 3 && lowerBound == 0));
      if (!Elements(*obj, count, bt, pt, depth)) return false;
      return objectValue(id);
    }
    case kRecArraySinglePrimitive: {
      std::int32_t id, len;
      std::uint8_t pt;
      if (!I32(id) || !I32(len) || !U8(pt)) return false;
      if (len < 0) return Fail("negative array length");
      if (!ValidPrimitive(pt)) return Fail("bad primitive type " + std::to_string(pt));
      const std::size_t size = std::max<std::size_t>(PrimitiveSize(pt), 1);
      // Dividing the bytes left avoids a multiplication that could overflow where std::size_t is
      // 32 bits wide.
      if (std::size_t(len) > Left() / size) return Fail("array longer than the data left");
      Obj* obj;
      if (!Register(id, MakeObj(Obj::PrimitiveArray), obj)) return false;
      obj->primitiveType = pt;
      obj->length = len;
      obj->zeroBasedVector = true;
      if (pt == kPtInt32) {
        obj->ints.resize(std::size_t(len));
        for (auto& v : obj->ints)
          if (!I32(v)) return false;
      } else if (PrimitiveSize(pt) > 0) {
        if (!Skip(std::size_t(len) * PrimitiveSize(pt))) return false;
      } else {
        // Char and Decimal vary in length, so they cannot be skipped as one block and are read one
        // at a time.
        Value v;
        for (std::int32_t k = 0; k < len; ++k)
          if (!Primitive(pt, v)) return false;
      }
      return objectValue(id);
    }
    case kRecArraySingleObject:
    case kRecArraySingleString: {
      std::int32_t id, len;
      if (!I32(id) || !I32(len)) return false;
      if (len < 0) return Fail("negative array length");
      Obj* obj;
      if (!Register(id, MakeObj(Obj::ObjectArray), obj)) return false;
      obj->length = len;
      obj->zeroBasedVector = true;
      // The 2 stands for any element type but primitive: it makes Elements expect a full record
      // for each element. The length is limited there by the budget.
      if (!Elements(*obj, len, 2, 0, depth)) return false;
      return objectValue(id);
    }
    case kRecMemberPrimitiveTyped: {
      // Leaving the switch leads to the failure at the end, so a bare value at top level is an
      // error.
      if (!valueCtx) break;
      std::uint8_t pt;
      if (!U8(pt)) return false;
      if (!ValidPrimitive(pt)) return Fail("bad primitive type " + std::to_string(pt));
      return Primitive(pt, out);
    }
    case kRecMemberReference: {
      if (!valueCtx) break;
      std::int32_t id;
      if (!I32(id)) return false;
      if (id == 0) return Fail("reference to object ID 0");
      // The target is not looked up yet, as its record may come later in the stream. Extract finds
      // out whether it exists and has the right kind.
      out.kind = Value::Ref;
      out.i = id;
      return true;
    }
    case kRecObjectNull:
      if (!valueCtx) break;
      return true;
    case kRecObjectNullMultiple256:
    case kRecObjectNullMultiple: {
      if (ctx != Ctx::Element || !nullRun) break;
      std::int32_t count;
      if (type == kRecObjectNullMultiple256) {
        std::uint8_t c;
        if (!U8(c)) return false;
        count = c;
      } else if (!I32(count)) {
        return false;
      }
      // A run of 0 would look to Elements like an ordinary single value, so it is refused.
      if (count < 1) return Fail("null run of " + std::to_string(count));
      *nullRun = count;
      return true;
    }
    default:
      break;
  }
  // Steps back onto the type byte so that the message gives its offset. This holds because the
  // cases that break out have read nothing after it.
  --pos_;
  return Fail("unexpected record type " + std::to_string(type));
}

bool Parser::Run() {
  if (n_ > kMaxStreamBytes) return Fail("stream of " + std::to_string(n_) + " bytes is too large");
  std::uint8_t type;
  std::int32_t headerId, major, minor;
  if (!U8(type)) return false;
  if (type != kRecHeader) {
    --pos_;
    return Fail("not an MS-NRBF stream (first record type " + std::to_string(type) + ")");
  }
  // The header ID is read only to reach the version numbers; rootId_ is where Extract starts.
  if (!I32(rootId_) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
  if (major != 1 || minor != 0) return Fail("format version " + std::to_string(major) + "." + std::to_string(minor));
  for (;;) {
    if (!U8(type)) return false;
    if (type == kRecMessageEnd) break;
    Value ignored;
    if (!Record(type, 0, Ctx::Top, ignored, nullptr)) return false;
  }
  // The end record must be the last byte, so data added after a complete stream makes the whole
  // read fail.
  if (pos_ != n_) return Fail(std::to_string(n_ - pos_) + " bytes after the end of the stream");
  for (std::int32_t lib : librariesUsed_)
    if (!libraries_.count(lib)) return Fail("library ID " + std::to_string(lib) + " is never defined");
  return true;
}

// Needs a successful Run. On failure the result may already hold some fields, so its progress
// counts only when ok is true.
DecodeResult Parser::Extract() {
  DecodeResult r;
  auto fail = [&](const std::string& what) {
    r.ok = false;
    r.error = what;
    return r;
  };
  // Null when the value is not a reference, when no object has that ID, or when the object is of
  // another kind.
  auto object = [&](const Value& v, Obj::Kind kind) -> const Obj* {
    if (v.kind != Value::Ref) return nullptr;
    auto it = objects_.find(v.i);
    return it != objects_.end() && it->second.kind == kind ? &it->second : nullptr;
  };
  // Members are found by name, so their order in the stream does not matter.
  auto member = [&](const Obj& o, std::string_view name) -> const Value* {
    const Meta& m = metas_[o.meta];
    for (std::size_t i = 0; i < m.members.size(); ++i)
      if (m.members[i] == name) return &o.values[i];
    return nullptr;
  };
  // Holds the first member that int32 could not read. A group of reads can then run through and be
  // tested once, with the name ready for the message.
  std::string missing;
  auto int32 = [&](const Obj& o, std::string_view name, std::int32_t& out) {
    const Value* v = member(o, name);
    if (!v || v->kind != Value::Int32) {
      if (missing.empty()) missing = std::string(name);
      return;
    }
    out = v->i;
  };

  Value rootRef;
  rootRef.kind = Value::Ref;
  rootRef.i = rootId_;
  const Obj* root = object(rootRef, Obj::Class);
  if (!root) return fail("root object " + std::to_string(rootId_) + " is missing or not a class record");
  const Meta& rootMeta = metas_[root->meta];
  if (rootMeta.name != "Progress") return fail("root object is a \"" + rootMeta.name + "\", not a Progress record");

  Progress& p = r.progress;
  int32(*root, "day", p.day);
  int32(*root, "level", p.level);
  int32(*root, "money", p.money);
  int32(*root, "CountUpgradableFence", p.CountUpgradableFence);
  int32(*root, "CountUpgradableGunShop", p.CountUpgradableGunShop);
  int32(*root, "CountUpgradableTraining", p.CountUpgradableTraining);
  int32(*root, "CountUpgradableWorkShop", p.CountUpgradableWorkShop);
  int32(*root, "CountUpgradableLifeHouse", p.CountUpgradableLifeHouse);
  int32(*root, "CountUpgradableWareHouse", p.CountUpgradableWareHouse);
  if (!missing.empty()) return fail("Progress." + missing + " is missing or not a 32-bit integer");

  const Value* heroesV = member(*root, "heroSave");
  if (!heroesV) return fail("Progress.heroSave is missing");
  const Obj* heroes = object(*heroesV, Obj::ObjectArray);
  if (!heroes || !heroes->zeroBasedVector) return fail("Progress.heroSave is not an array");
  if (heroes->values.size() != p.heroSave.size())
    return fail("Progress.heroSave has " + std::to_string(heroes->values.size()) + " elements, not " + std::to_string(p.heroSave.size()));
  for (std::size_t i = 0; i < p.heroSave.size(); ++i) {
    const std::string where = "Progress.heroSave[" + std::to_string(i) + "]";
    const Obj* h = object(heroes->values[i], Obj::Class);
    if (!h || metas_[h->meta].name != "HeroSave") return fail(where + " is not a HeroSave record");
    HeroSave& hs = p.heroSave[i];
    int32(*h, "index", hs.index);
    int32(*h, "maxHealth", hs.maxHealth);
    int32(*h, "heroLevel", hs.heroLevel);
    int32(*h, "skill", hs.skill);
    int32(*h, "defence", hs.defence);
    int32(*h, "stamina", hs.stamina);
    int32(*h, "hunting", hs.hunting);
    // Tested inside the loop, so the message names the survivor as well as the member.
    if (!missing.empty()) return fail(where + "." + missing + " is missing or not a 32-bit integer");
    const Value* active = member(*h, "active");
    if (!active || active->kind != Value::Bool) return fail(where + ".active is missing or not a boolean");
    hs.active = active->b;
    const Value* health = member(*h, "health");
    if (!health || health->kind != Value::Single) return fail(where + ".health is missing or not a 32-bit float");
    // The stored bits are taken over unchanged, with no rounding and no check of the range.
    hs.health = std::bit_cast<float>(health->bits);
  }

  const Value* listV = member(*root, "stockIDs");
  if (!listV) return fail("Progress.stockIDs is missing");
  const Obj* list = object(*listV, Obj::Class);
  if (!list) return fail("Progress.stockIDs is not a list object");
  // The list is stored as a backing array that may be longer than its contents. With _size 5 in an
  // array of 8, the first 5 values are the stock and 8 is remembered as the capacity.
  std::int32_t size = 0, version = 0;
  int32(*list, "_size", size);
  int32(*list, "_version", version);
  if (!missing.empty()) return fail("Progress.stockIDs." + missing + " is missing or not a 32-bit integer");
  const Value* itemsV = member(*list, "_items");
  if (!itemsV) return fail("Progress.stockIDs._items is missing");
  const Obj* items = object(*itemsV, Obj::PrimitiveArray);
  std::int64_t capacity = 0;
  if (items) {
    if (items->primitiveType != kPtInt32) return fail("Progress.stockIDs._items is not an array of 32-bit integers");
    capacity = items->length;
  } else if (itemsV->kind != Value::Null) {
    return fail("Progress.stockIDs._items is not an array of 32-bit integers");
  }
  // Without an array the capacity is 0, so a null _items passes only together with a _size of 0.
  if (size < 0 || size > capacity)
    return fail("Progress.stockIDs._size " + std::to_string(size) + " outside its array of " + std::to_string(capacity));
  if (items) p.stockIDs.assign(items->ints.begin(), items->ints.begin() + size);

  // The library name, list version and capacity are no part of the progress. They are returned so
  // that EncodeProgress can be given them and write the same values again.
  if (rootMeta.libraryId != 0) {
    auto lib = libraries_.find(rootMeta.libraryId);
    if (lib != libraries_.end()) r.info.libraryName = lib->second;
  }
  r.info.listVersion = version;
  r.info.itemsCapacity = std::int32_t(capacity);
  r.ok = true;
  return r;
}

// Builds the stream in memory. Its methods mirror the readers in Parser, so a change of format has
// to be made on both sides.
class Out {
 public:
  std::vector<std::uint8_t> bytes;
  void U8(std::uint8_t v) { bytes.push_back(v); }
  void I32(std::int32_t v) {
    const auto u = std::uint32_t(v);
    for (int s = 0; s < 32; s += 8) bytes.push_back(std::uint8_t(u >> s));
  }
  void F32(float f) { I32(std::bit_cast<std::int32_t>(f)); }
  void String(std::string_view s) {
    auto len = std::uint32_t(s.size());
    // The test stands at the end so that an empty string still writes its one length byte, 0. A
    // length of 300 becomes AC 02.
    do {
      std::uint8_t b = len & 0x7f;
      len >>= 7;
      if (len) b |= 0x80;
      bytes.push_back(b);
    } while (len);
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  void Ref(std::int32_t id) {
    U8(kRecMemberReference);
    I32(id);
  }
};

// Nine survivors take the IDs 5 to 13, which is why the items array has 14. A tenth would collide
// with it.
constexpr std::int32_t kIdProgress = 1, kIdLibrary = 2, kIdHeroArray = 3, kIdList = 4, kIdFirstHero = 5, kIdItems = 14;

// The values carry no names, so this order must match kHeroMembers and the type list written
// beside it. HeroValues serves the first survivor and the ClassWithId ones alike.
void HeroValues(Out& o, const HeroSave& h) {
  o.I32(h.index);
  o.U8(h.active ? 1 : 0);
  o.F32(h.health);
  o.I32(h.maxHealth);
  o.I32(h.heroLevel);
  o.I32(h.skill);
  o.I32(h.defence);
  o.I32(h.stamina);
  o.I32(h.hunting);
}

}  // namespace

// The parser reports bad data through its return values; the catch is for exceptions from the
// containers, which must not leave a noexcept function.
DecodeResult DecodeProgress(std::span<const std::uint8_t> bytes) noexcept {
  try {
    Parser parser(bytes);
    if (!parser.Run()) {
      DecodeResult r;
      r.error = parser.error;
      return r;
    }
    return parser.Extract();
  } catch (...) {
    DecodeResult r;
    r.error = "out of memory while reading";
    return r;
  }
}

std::vector<std::uint8_t> EncodeProgress(const Progress& p, const StreamInfo& info) {
  Out o;
  // Only an estimate to save reallocations; the vector still grows when the stream gets longer.
  o.bytes.reserve(1400 + p.stockIDs.size() * 4);
  o.U8(kRecHeader);
  o.I32(kIdProgress);
  o.I32(-1);
  o.I32(1);
  o.I32(0);

  o.U8(kRecBinaryLibrary);
  o.I32(kIdLibrary);
  o.String(info.libraryName);

  o.U8(kRecClassWithMembersAndTypes);
  o.I32(kIdProgress);
  o.String("Progress");
  static constexpr std::string_view kProgressMembers[] = {"day", "level", "money", "CountUpgradableFence", "CountUpgradableGunShop",
                                                          "CountUpgradableTraining", "CountUpgradableWorkShop", "CountUpgradableLifeHouse",
                                                          "CountUpgradableWareHouse", "heroSave", "stockIDs"};
  // Must equal the number of names above and of the type codes below: nine integers, one class and
  // one system class.
  o.I32(11);
  for (auto m : kProgressMembers) o.String(m);
  for (int i = 0; i < 9; ++i) o.U8(kBtPrimitive);
  o.U8(kBtClass);
  o.U8(kBtSystemClass);
  // The extra data follows all the codes, in member order: a primitive type for each integer, then
  // name and library for the array class, then the name alone for the list.
  for (int i = 0; i < 9; ++i) o.U8(kPtInt32);
  o.String("HeroSave[]");
  o.I32(kIdLibrary);
  o.String(kListTypeName);
  o.I32(kIdLibrary);
  for (std::int32_t v : {p.day, p.level, p.money, p.CountUpgradableFence, p.CountUpgradableGunShop, p.CountUpgradableTraining,
                         p.CountUpgradableWorkShop, p.CountUpgradableLifeHouse, p.CountUpgradableWareHouse})
    o.I32(v);
  // Both objects are written further down, so the two members hold references that point ahead.
  o.Ref(kIdHeroArray);
  o.Ref(kIdList);

  o.U8(kRecBinaryArray);
  o.I32(kIdHeroArray);
  o.U8(0);  // single-dimension
  o.I32(1);
  o.I32(std::int32_t(p.heroSave.size()));
  o.U8(kBtClass);
  o.String("HeroSave");
  o.I32(kIdLibrary);
  for (std::int32_t i = 0; i < std::int32_t(p.heroSave.size()); ++i) o.Ref(kIdFirstHero + i);

  const auto size = std::int32_t(p.stockIDs.size());
  // Keeps the former capacity while the stock fits and grows with it otherwise: size 5 with
  // capacity 8 stays at 8, size 10 makes it 10.
  const std::int32_t capacity = std::max(size, info.itemsCapacity);
  o.U8(kRecSystemClassWithMembersAndTypes);
  o.I32(kIdList);
  o.String(kListTypeName);
  o.I32(3);
  o.String("_items");
  o.String("_size");
  o.String("_version");
  o.U8(kBtPrimitiveArray);
  o.U8(kBtPrimitive);
  o.U8(kBtPrimitive);
  o.U8(kPtInt32);
  o.U8(kPtInt32);
  o.U8(kPtInt32);
  o.Ref(kIdItems);
  o.I32(size);
  // A negative version means that none is known, and the number of items is written in its place.
  o.I32(info.listVersion >= 0 ? info.listVersion : size);

  o.U8(kRecClassWithMembersAndTypes);
  // The first survivor carries the full class layout. The others name this ID as their metadata
  // and follow with bare values, so this record has to come before theirs.
  o.I32(kIdFirstHero);
  o.String("HeroSave");
  static constexpr std::string_view kHeroMembers[] = {"index", "active", "health", "maxHealth", "heroLevel", "skill", "defence", "stamina", "hunting"};
  o.I32(9);
  for (auto m : kHeroMembers) o.String(m);
  for (int i = 0; i < 9; ++i) o.U8(kBtPrimitive);
  for (std::uint8_t pt : {kPtInt32, kPtBoolean, kPtSingle, kPtInt32, kPtInt32, kPtInt32, kPtInt32, kPtInt32, kPtInt32}) o.U8(pt);
  o.I32(kIdLibrary);
  HeroValues(o, p.heroSave[0]);
  for (std::size_t i = 1; i < p.heroSave.size(); ++i) {
    o.U8(kRecClassWithId);
    o.I32(kIdFirstHero + std::int32_t(i));
    o.I32(kIdFirstHero);
    HeroValues(o, p.heroSave[i]);
  }

  o.U8(kRecArraySinglePrimitive);
  o.I32(kIdItems);
  o.I32(capacity);
  o.U8(kPtInt32);
  for (std::int32_t id : p.stockIDs) o.I32(id);
  // Fills the unused end of the array with zeros, since exactly capacity values must follow the
  // length written above. Readers stop at _size and ignore them.
  for (std::int32_t i = size; i < capacity; ++i) o.I32(0);

  o.U8(kRecMessageEnd);
  // A member of a local object is not moved automatically on return, so without std::move the
  // whole buffer would be copied.
  return std::move(o.bytes);
}

}  // namespace holdout::nrbf
