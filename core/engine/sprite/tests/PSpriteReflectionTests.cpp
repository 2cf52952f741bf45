/*
 * Checks that the sprite classes are described correctly to reflection and that Lua scripts can
 * use them through those descriptions. The first two tests work on the class descriptors directly,
 * comparing member and method lists and the bytes of freshly constructed objects. The last two
 * expose C++ objects as Lua globals, run short chunks and compare the results as text, then look
 * at the C++ side to see that the calls took effect. Class registration happens once for the suite
 * in the base fixture, while the Lua state lives for one test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "engine/core/containers/PSimpleDoubleList.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/sprite/PSpriteAnimationInfo.h"
#include "engine/sprite/PSpriteAnimationInfoInstance.h"
#include "engine/sprite/PTextureAtlasInfo.h"
#include "engine/sprite/tests/SpriteFixtures.h"

using namespace Plinth;
using namespace Plinth::PSprite;
using namespace Plinth::PSprite::Testing;

namespace {

constexpr uint32_t kPointer = PClassDataMember::IsPointer;
constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;

using Members = std::vector<std::pair<std::string, uint32_t>>;
using Names = std::vector<std::string>;

// Masks the flags down to the pointer and hidden bits, so a member carrying other flags still
// compares equal. List order is kept, which makes the order part of what is compared.
Members members(const PClassDescriptor& descriptor)
{
    Members listed;
    for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(descriptor.getDataMembers()))
        listed.emplace_back(member->m_name, member->m_flags & (kPointer | kHidden));
    return listed;
}

Names methods(const PClassDescriptor& descriptor)
{
    Names listed;
    for (const PClassMember* method : PSimpleDoubleListRange<PClassMember>(descriptor.getMethods()))
        listed.emplace_back(method->m_name);
    return listed;
}

class SpriteReflectionTest : public SpriteTest {
protected:
    // A fresh state per test keeps globals such as "sprites" or "info" from carrying over into
    // another test.
    void SetUp() override
    {
        m_state = luaL_newstate();
        luaL_openlibs(m_state);
    }
    void TearDown() override { lua_close(m_state); }

    // The descriptor comes from the static type T, and the object is passed by address. Keep the
    // object alive for as long as chunks may use the global; the tests rely on script writes
    // showing up in it.
    template <class T>
    void setGlobal(const char* name, T& object)
    {
        PScripting::PScriptAccessors::pushObject(m_state, &object, getClassDescriptorFor<T>());
        lua_setglobal(m_state, name);
    }

    // The chunk's results as text ("nil", numbers, booleans, "object"), or the error message.
    std::vector<std::string> run(const char* chunk)
    {
        std::vector<std::string> results;
        // The call runs only if the chunk compiled. Either failure leaves its message on top of
        // the stack, while LUA_MULTRET keeps however many values a successful chunk returns.
        if (luaL_loadstring(m_state, chunk) != LUA_OK || lua_pcall(m_state, 0, LUA_MULTRET, 0) != LUA_OK) {
            results.emplace_back(lua_tostring(m_state, -1));
        } else {
            // The stack was empty before the chunk was loaded, so indexes 1 to the top are exactly
            // its results. Numbers go through an integer conversion, so -3.0 reads "-3" and
            // fractions can't be checked this way. A string that doesn't look like a number falls
            // through to "object".
            for (int i = 1; i <= lua_gettop(m_state); ++i) {
                if (lua_isnil(m_state, i))
                    results.emplace_back("nil");
                else if (lua_isboolean(m_state, i))
                    results.emplace_back(lua_toboolean(m_state, i) ? "true" : "false");
                else if (lua_isnumber(m_state, i))
                    results.emplace_back(std::to_string(lua_tointegerx(m_state, i, nullptr)));
                else
                    results.emplace_back("object");
            }
        }
        // Drops results or error message alike, so the next run starts counting at index 1 again.
        // The texts were already copied into std::string.
        lua_settop(m_state, 0);
        return results;
    }

    lua_State* m_state = nullptr;
};

} // namespace

TEST_F(SpriteReflectionTest, ClassesListTheirMembersAndMethodsInOrder)
{
    const struct {
        const PClassDescriptor* descriptor;
        const char* name;
        Members members;
        Names methods;
    } cases[] = {
        {&getClassDescriptorFor<PSpriteAnimationInfo>(), "PSpriteAnimationInfo",
         {{"m_name", 0}, {"m_textureAtlasInfo", kPointer}, {"m_subTextureIDs", 0}},
         {"addSubTextureID", "addSubTextureByName", "setName", "getSubTextureCount"}},
        {&getClassDescriptorFor<PSpriteAttributes>(), "PSpriteAttributes",
         {{"m_posX", 0}, {"m_posY", 0}, {"m_sinPhi", 0}, {"m_cosPhi", 0}, {"m_uOrigin", 0}, {"m_vOrigin", 0},
          {"m_textureSizeX", 0}, {"m_textureSizeY", 0}, {"m_spriteSizeX", 0}, {"m_spriteSizeY", 0}, {"m_depth", 0},
          {"m_phi", 0}},
         {}},
        {&getClassDescriptorFor<PSpriteCollection>(), "PSpriteCollection",
         {{"m_quadMaterialSet", kHidden}, {"m_maxSpriteCount", kHidden}, {"m_currentSpriteCount", kHidden},
          {"m_instanceSegment", kHidden}, {"m_textureAtlas", kHidden | kPointer}, {"m_sprites", kHidden | kPointer},
          {"m_material", kHidden | kPointer}, {"m_indexMap", kHidden}, {"m_nextAvailableSpriteID", kHidden},
          {"m_mesh", kHidden | kPointer}, {"m_sort", kHidden}},
         {"setPosition", "setRotation", "setSpriteSize", "setDepth", "setSpriteTextureSize", "setSpriteTextureOrigin",
          "setSpriteTextureSizeNormalized", "setSpriteTextureOriginNormalized", "setSpriteAttributes",
          "getMaxSpriteCount", "getCurrentSpriteCount", "setBufferCount", "unmap", "map", "removeAllSprites",
          "removeSprite", "isInCollection", "addSprite"}},
        {&getClassDescriptorFor<PSubTextureInfo>(), "PSubTextureInfo",
         {{"m_name", 0}, {"m_uOrigin", 0}, {"m_vOrigin", 0}, {"m_textureSizeX", 0}, {"m_textureSizeY", 0}},
         {}},
        {&getClassDescriptorFor<PTextureAtlasInfo>(), "PTextureAtlasInfo",
         {{"m_texture", kPointer}, {"m_subTextures", 0}},
         {}},
        {&getClassDescriptorFor<PSpriteAnimationInfoInstance>(), "PSpriteAnimationInfoInstance",
         {{"m_localToWorldMatrix", kPointer}, {"m_spriteCollection", kPointer}, {"m_spriteAnimInfo", kPointer},
          {"m_interval", 0}, {"m_flipX", 0}, {"m_flipY", 0}},
         {"getSpriteID", "getLocalToWorldMatrix", "setInterval"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares addresses: the lookup by name must give the very descriptor that the type
        // itself gives, not an equal one.
        EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor(c.name), c.descriptor);
        EXPECT_EQ(c.descriptor->getParent(), &getClassDescriptorFor<PBase>());
        EXPECT_EQ(members(*c.descriptor), c.members);
        EXPECT_EQ(methods(*c.descriptor), c.methods);
    }
    // The element array's class is registered under its full template spelling. The assertion
    // stops the test on a failed lookup, as the pointer is dereferenced next.
    const PClassDescriptor* subTextures = PNamespace::GetGlobalNamespace().getClassDescriptor("PArray<PSubTextureInfo>");
    ASSERT_NE(subTextures, nullptr);
    EXPECT_EQ(members(*subTextures), (Members{{"m_count", 0}, {"m_els", 0}}));
}

TEST_F(SpriteReflectionTest, NewObjectsTakeTheirDefaults)
{
    alignas(8) unsigned char storage[sizeof(PSpriteAnimationInfoInstance)];
    // A non-zero fill makes a field the constructor skips show up as garbage instead of passing as
    // a lucky zero or null.
    std::memset(storage, 0xCD, sizeof storage);
    ASSERT_TRUE(getClassDescriptorFor<PSpriteAnimationInfoInstance>().constructInstance(storage));
    const auto& instance = *reinterpret_cast<const PSpriteAnimationInfoInstance*>(storage);
    EXPECT_EQ(instance.m_spriteID, -1);
    uint32_t intervalBits = 0;
    std::memcpy(&intervalBits, &instance.m_interval, 4);
    // Compared as bits, so even a default that differs in the last place of the float fails.
    EXPECT_EQ(intervalBits, 0x3D072B02u);
    EXPECT_EQ(instance.m_lastFrameTime, 0.0);
    EXPECT_EQ(instance.m_localToWorldMatrix, nullptr);
    EXPECT_FALSE(instance.m_flipX);

    alignas(4) unsigned char record[sizeof(PSpriteAttributes)];
    ASSERT_TRUE(getClassDescriptorFor<PSpriteAttributes>().constructInstance(record));
    // In the order of the member list above: position 0, 0; sine 0 and cosine 1, which agree with
    // the final angle 0; texture origin 0, 0; texture size 1, 1; sprite size 100, 100; depth -10.
    // The memcmp also ties the record's layout to twelve packed floats.
    const float defaults[12] = {0, 0, 0, 1, 0, 0, 1, 1, 100, 100, -10, 0};
    EXPECT_EQ(std::memcmp(record, defaults, sizeof defaults), 0);
}

TEST_F(SpriteReflectionTest, ScriptsDriveACollectionAndAreRefusedBadIds)
{
    SpriteScene scene;
    ASSERT_EQ(scene.initialize(3), PE_OK);
    setGlobal("sprites", scene.collection);
    // The mapping opened here stays open over the following chunks until the unmap further down.
    // Ids are handed out from 0.
    EXPECT_EQ(run("sprites:map() return sprites:addSprite(), sprites:addSprite()"), (Names{"0", "1"}));
    // With a capacity of 3, id 3 is out of range and gives 3, while id 2 is in range but was never
    // added and gives 5.
    EXPECT_EQ(run("return sprites:setPosition(1, 4.5, 2), sprites:setSpriteTextureOrigin(1, 128, 64),"
                  " sprites:setPosition(3, 0, 0), sprites:setPosition(2, 0, 0)"),
              (Names{"0", "0", "3", "5"}));
    // Removing id 0 a second time gives 5, like an id never added; -1 gives 3, like an id past the
    // capacity.
    EXPECT_EQ(run("return sprites:removeSprite(0), sprites:removeSprite(0), sprites:removeSprite(-1)"),
              (Names{"0", "5", "3"}));
    // The membership query answers false for removed and out-of-range ids alike, without raising
    // an error.
    EXPECT_EQ(run("return sprites:isInCollection(1), sprites:isInCollection(0), sprites:isInCollection(3),"
                  " sprites:isInCollection(4294967295)"),
              (Names{"true", "false", "false", "false"}));
    EXPECT_EQ(run("return sprites:getCurrentSpriteCount(), sprites:getMaxSpriteCount(), sprites:unmap()"),
              (Names{"1", "3", "0"}));
    // Sprite 1 is the sole survivor and its record comes first in the upload: records are packed,
    // so a record's index is not the sprite's id.
    EXPECT_EQ(scene.uploaded().size(), 1u);
    EXPECT_EQ(scene.uploaded()[0].m_posX, 4.5f);
    // The origin was given in texels and is stored as a fraction of the fixture's 512-wide
    // texture: 128 / 512 = 0.25.
    EXPECT_EQ(scene.uploaded()[0].m_uOrigin, 0.25f);

    PSpriteAttributes record;
    record.m_depth = -3.0f;
    setGlobal("record", record);
    // The earlier chunk ended with unmap, so the collection is mapped again before the whole
    // record is written to sprite 1.
    EXPECT_EQ(run("sprites:map() return sprites:setSpriteAttributes(1, record), sprites:unmap()"), (Names{"0", "0"}));
    EXPECT_EQ(scene.uploaded()[0].m_depth, -3.0f);
    EXPECT_EQ(run("return record.m_depth"), (Names{"-3"}));

    // Reading a hidden member raises a Lua error, so run returns the message as its one entry. The
    // search is for a substring because Lua may put text in front of it.
    const std::vector<std::string> hidden = run("return sprites.m_maxSpriteCount");
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_NE(hidden[0].find("Member 'm_maxSpriteCount' from 'PSpriteCollection' is hidden"), std::string::npos)
        << hidden[0];
}

TEST_F(SpriteReflectionTest, ScriptsBuildAnimationsAndAreRefusedWhatCannotBeShown)
{
    PTextureAtlasInfo atlas;
    // Two sub-textures make 0 and 1 the valid ids; just the second gets a name.
    ASSERT_EQ(atlas.m_subTextures.resize(2), PE_OK);
    ASSERT_EQ(atlas.m_subTextures[1].m_name.set("run"), PE_OK);
    PSpriteAnimationInfo info;
    info.m_textureAtlasInfo = &atlas;
    setGlobal("info", info);
    // "run" is found at index 1 and id 0 is valid, so both return 0. Id 2 equals the atlas's count
    // and gives 3, and the unknown name "walk" gives 19. The final count of 2 shows that refused
    // calls add nothing.
    EXPECT_EQ(run("info:setName('runner') return info:addSubTextureByName('run'), info:addSubTextureID(0),"
                  " info:addSubTextureID(2), info:addSubTextureByName('walk'), info:getSubTextureCount()"),
              (Names{"0", "0", "3", "19", "2"}));
    EXPECT_STREQ(info.m_name.getText(), "runner");

    PWorldMatrix world;
    PSpriteAnimationInfoInstance instance;
    instance.m_localToWorldMatrix = &world;
    setGlobal("instance", instance);
    // An interval of 0 is refused with 5 and 0.5 is accepted; the sprite id is still the default
    // -1.
    EXPECT_EQ(run("return instance:getSpriteID(), instance:getLocalToWorldMatrix(), instance:setInterval(0),"
                  " instance:setInterval(0.5)"),
              (Names{"-1", "object", "5", "0"}));
    EXPECT_EQ(instance.m_interval, 0.5f);
    EXPECT_EQ(run("instance.m_flipY = true return instance.m_flipY"), (Names{"true"}));
    // Confirms that the script's assignment reached the C++ object itself, not just a value Lua
    // reads back.
    EXPECT_TRUE(instance.m_flipY);
}
