/*
 * Checks how rigid bodies, shapes, models and worlds build their Bullet counterparts, share them
 * and let them go. A body points at shapes and a material; building it makes the shapes' Bullet
 * objects, gathers them in a compound and creates the Bullet body. Bodies join a model, the model
 * enters a world, and from then on stepping moves dynamic bodies and carries kinematic ones along
 * with their targets. The tests look at the Bullet objects directly, so they also pin down result
 * codes, list links and object counts. Ownership matters throughout: the engine objects hold plain
 * pointers to each other, so several tests destroy or copy one side and inspect the other.
 */
#include <btBulletDynamicsCommon.h>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PShape.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/PhysicsTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PPhysics;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

TEST_F(PhysicsWorldTest, ADynamicBodyWithoutMassTakesItsShapesTotalAndNoInertia)
{
    PPhysicsShape& first = box(Vector3(0.5f, 0.5f, 0.5f));
    PPhysicsShape& second = sphere(0.5f);
    first.m_mass = 2.0f;
    second.m_mass = 3.0f;
    second.m_transform.setTranslation(Vector3(0.0f, 1.0f, 0.0f));
    PPhysicsRigidBody& body = addBody(first, PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 0.0f, 0.0f), 0.0f);
    // The second shape is added after addBody but before the build, which reads the list as it
    // stands at that moment.
    body.m_shapes.resize(2);
    body.m_shapes[1] = &second;
    ASSERT_EQ(body.createBulletBody(), PE_OK);

    // The body's own mass is 0, so the shapes' 2 + 3 = 5 is used, and the inverse is 0.2.
    EXPECT_FLOAT_EQ(body.getBulletBody()->getInvMass(), 0.2f);
    // An inverse inertia of zero means that Bullet will not let torques turn the body.
    EXPECT_TRUE(body.getBulletBody()->getInvInertiaDiagLocal().isZero());
    ASSERT_EQ(body.getCompoundShape()->getNumChildShapes(), 2);
    // Each shape's own transform becomes its child transform in the compound, so the sphere sits 1
    // above the box.
    EXPECT_FLOAT_EQ(body.getCompoundShape()->getChildTransform(1).getOrigin().y(), 1.0f);
    // The user pointer leads from a Bullet object back to its engine body.
    EXPECT_EQ(body.getBulletBody()->getUserPointer(), &body);
}

TEST_F(PhysicsWorldTest, TheFirstTypeChangeChoosesTheGroupAndLaterOnesKeepIt)
{
    PPhysicsRigidBody body;
    // The value for all groups marks a body whose group has not been chosen yet; the first type
    // change replaces it, and a later change finds a chosen group and leaves it.
    EXPECT_EQ(body.m_collisionGroup, kCollisionGroupAll);
    EXPECT_EQ(body.setRigidBodyType(PE_RIGIDBODYTYPE_DYNAMIC), PE_OK);
    EXPECT_EQ(body.m_collisionGroup, PE_COLLISIONGROUP_DYNAMIC);
    EXPECT_EQ(body.setRigidBodyType(PE_RIGIDBODYTYPE_KINEMATIC), PE_OK);
    EXPECT_EQ(body.m_collisionGroup, PE_COLLISIONGROUP_DYNAMIC);
    EXPECT_EQ(body.m_rigidBodyType, PE_RIGIDBODYTYPE_KINEMATIC);
    // 7 is not one of the three types; the call fails and the body keeps the type it had.
    EXPECT_EQ(body.setRigidBodyType(7), PE_UNKNOWN_ERROR);
    EXPECT_EQ(body.m_rigidBodyType, PE_RIGIDBODYTYPE_KINEMATIC);

    PPhysicsRigidBody fresh;
    fresh.setRigidBodyType(PE_RIGIDBODYTYPE_KINEMATIC);
    // A kinematic body that gets its type first lands in the static group, unlike the earlier
    // body, which became kinematic after being dynamic.
    EXPECT_EQ(fresh.m_collisionGroup, PE_COLLISIONGROUP_STATIC);
}

TEST_F(PhysicsWorldTest, BodiesThatCannotBeBuiltSayWhy)
{
    PPhysicsRigidBody& noMaterial = addBody(sphere(1.0f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 0.0f, 0.0f));
    // addBody gives the body the fixture's material, so it has to be taken away to reach this
    // case.
    noMaterial.m_material = nullptr;
    EXPECT_EQ(noMaterial.createBulletBody(), PE_UNKNOWN_ERROR);
    EXPECT_EQ(noMaterial.getBulletBody(), nullptr);
    // A shape's own material serves when the body has none.
    noMaterial.m_shapes[0]->m_material = &m_material;
    // The failed attempt left a compound with the sphere already in it. The child is removed so
    // that the second build does not add to leftovers.
    noMaterial.getCompoundShape()->removeChildShapeByIndex(0);
    EXPECT_EQ(noMaterial.createBulletBody(), PE_OK);

    PPhysicsRigidBody& planeOnDynamic = addBody(ground(), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(planeOnDynamic.createBulletBody(), PE_UNKNOWN_ERROR);
    // The plane's Bullet shape exists although the body was refused: the shape is built before the
    // pairing with a dynamic body is turned down.
    EXPECT_NE(static_cast<PPhysicsPlane*>(planeOnDynamic.m_shapes[0])->m_bulletPlane.get(), nullptr);

    // The sink is created only now, so the line counted below comes from the tapered cylinder and
    // not from the failures above.
    CapturingSink sink;
    auto tapered = std::make_unique<PPhysicsTaperedCylinder>();
    PPhysicsRigidBody& taperedBody = addBody(*tapered, PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    // Moving the owning pointer does not move the shape, so the body's pointer to it stays good.
    m_shapes.push_back(std::move(tapered));
    EXPECT_EQ(taperedBody.createBulletBody(), PE_UNSUPPORTED);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 3);
    EXPECT_EQ(sink.m_lines[0].text, "WARNING: This shape is currently not supported by the physics engine.\n");
}

TEST_F(PhysicsWorldTest, ShapeBuildsThatRunOutOfStorageAnswer14AndCacheNothing)
{
    PPhysicsBox shape;
    {
        FailingAllocations failing;
        // The failure lasts for this block only; the same shape object is then built again with
        // allocations working.
        EXPECT_EQ(shape.createShape(), PE_RESOURCE_UNAVAILABLE);
    }
    // A half-built shape left here could be taken for a finished one by the next createShape, so
    // the failure must leave the pointer null.
    EXPECT_EQ(shape.m_bulletBox.get(), nullptr);
    EXPECT_EQ(shape.createShape(), PE_OK);
    EXPECT_EQ(shape.getBulletShape(), shape.m_bulletBox.get());
}

TEST_F(PhysicsWorldTest, CopiesOfBodiesAndShapesBuildBulletObjectsOfTheirOwn)
{
    PPhysicsRigidBody& original = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 2.0f, 0.0f));
    ASSERT_EQ(enterModel(), PE_OK);
    ASSERT_NE(original.getBulletBody(), nullptr);
    // The baseline for the counts below, taken with the original in the world.
    const int objectsInWorld = m_world.getDynamicsWorld()->getNumCollisionObjects();

    auto copy = std::make_unique<PPhysicsRigidBody>(original);
    EXPECT_EQ(copy->getBulletBody(), nullptr);
    EXPECT_EQ(copy->getCompoundShape(), nullptr);
    // Copies are shallow towards shapes: both bodies point at the same engine shape, while the
    // Bullet body and compound start out empty.
    EXPECT_EQ(copy->m_shapes[0], original.m_shapes[0]);
    EXPECT_FLOAT_EQ(copy->m_initialPosition.getY(), 2.0f);

    // Assigning over a built body takes it out of its world before its Bullet objects go.
    PPhysicsRigidBody other;
    // Assigning back and forth between two unbuilt bodies, then destroying one, shows that nothing
    // is shared that could be freed twice.
    other = *copy;
    *copy = other;
    copy.reset();
    PPhysicsRigidBody& target = addBody(sphere(1.0f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(enterModel(), PE_OK);
    // Entering the model a second time adds just the new body; the one already inside is not
    // counted again.
    EXPECT_EQ(m_world.getDynamicsWorld()->getNumCollisionObjects(), objectsInWorld + 1);
    target = other;
    EXPECT_EQ(target.getBulletBody(), nullptr);
    // The assignment removed the target's Bullet body from the world as well as from the target,
    // so the count is back at the baseline.
    EXPECT_EQ(m_world.getDynamicsWorld()->getNumCollisionObjects(), objectsInWorld);

    PPhysicsSphere shape;
    ASSERT_EQ(shape.createShape(), PE_OK);
    PPhysicsSphere shapeCopy(shape);
    EXPECT_EQ(shapeCopy.getBulletShape(), nullptr);
    EXPECT_EQ(shapeCopy.m_bulletSphere.get(), nullptr);
    ASSERT_EQ(shapeCopy.createShape(), PE_OK);
    EXPECT_NE(shapeCopy.getBulletShape(), shape.getBulletShape());
    shapeCopy.m_radius = 3.0f;
    // The destination already has a built sphere. Assignment must drop it, or createShape could
    // keep the old one with the old radius instead of building one of radius 3.
    shape = shapeCopy;
    ASSERT_EQ(shape.createShape(), PE_OK);
    EXPECT_FLOAT_EQ(shape.m_bulletSphere->getRadius(), 3.0f);
}

TEST_F(PhysicsWorldTest, ATriangleMeshOverConvertedPositionsKeepsThemForItsLifetime)
{
    // Half-float positions: the mesh converts them and keeps the converted copy.
    PGeometry::PShape geometry;
    const float positions[] = {-10.0f, 0.0f, -10.0f, -10.0f, 0.0f, 10.0f, 10.0f, 0.0f, -10.0f, 10.0f, 0.0f, 10.0f};
    geometry.m_vertexCount = 4;
    geometry.m_vertexFormat = 6;
    // The twelve floats take 48 bytes; at two bytes per component the buffer needs 24, and the
    // loop writes component i at byte 2 * i.
    geometry.m_vertexData.resize(sizeof positions / 2);
    for (size_t i = 0; i < std::size(positions); ++i)
        PGeometry::writeRenderDataComponentFromFloat(4, positions[i], geometry.m_vertexData.getElements() + 2 * i);
    // Seven indices make two whole triangles, and the one left over is ignored: 7 / 3 = 2, as
    // checked below.
    const uint32_t indices[] = {0, 1, 2, 2, 1, 3, 0};
    geometry.m_indexFormat = PGeometry::PShape::kUInt32Format;
    geometry.m_indexCount = 7;
    geometry.m_indices.resize(sizeof indices);
    memcpy(geometry.m_indices.getElements(), indices, sizeof indices);

    auto mesh = std::make_unique<PPhysicsMesh>();
    mesh->m_shape = &geometry;
    // The reference is taken before ownership moves to the fixture; it stays valid because the
    // mesh itself does not move.
    PPhysicsMesh& floorMesh = *mesh;
    m_shapes.push_back(std::move(mesh));
    addBody(floorMesh, PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    PPhysicsRigidBody& ball = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(2.0f, 2.0f, 1.0f));
    ASSERT_EQ(enterModel(), PE_OK);
    EXPECT_EQ(floorMesh.m_bulletTriangleArray->getIndexedMeshArray()[0].m_numTriangles, 2);
    // Bullet reads vertices straight from the mesh's converted array and keeps no copy, so that
    // array must outlive the Bullet mesh and must not be reallocated under it.
    EXPECT_EQ(floorMesh.m_bulletTriangleArray->getIndexedMeshArray()[0].m_vertexBase,
              reinterpret_cast<const unsigned char*>(floorMesh.m_triangleMeshPositions.getElements()));

    stepFrames(120);
    // The floor lies at height 0, so a resting ball of radius 0.5 has its centre at 0.5.
    EXPECT_NEAR(positionOf(ball).getY(), 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, MeshesRefuseGeometryTheyCannotRead)
{
    PGeometry::PShape geometry;
    const float positions[] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    geometry.m_vertexCount = 3;
    geometry.m_vertexFormat = PGeometry::PShape::kFloat3Format;
    geometry.m_vertexData.resize(sizeof positions);
    memcpy(geometry.m_vertexData.getElements(), positions, sizeof positions);
    PPhysicsMesh mesh;
    mesh.m_shape = &geometry;
    PPhysicsRigidBody& body = addBody(mesh, PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    // No index data at all, then an index past the vertices.
    EXPECT_EQ(body.createBulletBody(), PE_UNKNOWN_ERROR);
    // Three vertices allow indices 0 to 2, so the last index is one too high.
    const uint16_t indices[] = {0, 1, 3};
    geometry.m_indexFormat = PGeometry::PShape::kUInt16Format;
    geometry.m_indexCount = 3;
    geometry.m_indices.resize(sizeof indices);
    memcpy(geometry.m_indices.getElements(), indices, sizeof indices);
    EXPECT_EQ(body.createBulletBody(), PE_UNKNOWN_ERROR);
    EXPECT_EQ(mesh.m_bulletTriangleMesh.get(), nullptr);
    // Indices that name vertices but make no whole triangle.
    geometry.m_indices[4] = 2;
    geometry.m_indexCount = 2;
    EXPECT_EQ(body.createBulletBody(), PE_UNKNOWN_ERROR);
    EXPECT_EQ(mesh.m_bulletTriangleMesh.get(), nullptr);
    // Vertex bytes that fall short of the count.
    geometry.m_vertexCount = 4;
    EXPECT_EQ(mesh.createShape(), PE_UNKNOWN_ERROR);
    // The mesh is a local and goes before the fixture's body does, so the body must let go of its
    // pointer first.
    body.m_shapes.destroy();
}

TEST_F(PhysicsWorldTest, KinematicBodiesFollowTheirTargetAndDynamicOnesDriveTheirs)
{
    PScene::PNode parent;
    PScene::PNode follower;
    parent.addChild(follower);
    // The parent's rotation and offset make the follower's world placement differ from its local
    // one, so using the wrong matrix would show.
    Matrix4 parentMatrix(Matrix3(Quat::rotation(0.5f, Vector3(0.0f, 1.0f, 0.0f))), Vector3(1.0f, 0.0f, 0.0f));
    parent.setLocalMatrix(PMatrix4(parentMatrix));
    Matrix4 scaled(Matrix3(Vector3(2.0f, 0.0f, 0.0f), Vector3(0.0f, 2.0f, 0.0f), Vector3(0.0f, 0.0f, 2.0f)),
                   Vector3(0.0f, 3.0f, 0.0f));
    follower.setLocalMatrix(PMatrix4(scaled));
    PPhysicsRigidBody& kinematic = addBody(box(Vector3(0.5f, 0.5f, 0.5f)), PE_RIGIDBODYTYPE_KINEMATIC, Vector3(0.0f, 0.0f, 0.0f));
    kinematic.m_targetNode = &follower;

    PWorldMatrix driven;
    PPhysicsRigidBody& falling = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(10.0f, 10.0f, 0.0f));
    falling.m_targetWorldMatrix = &driven;
    falling.m_scale = Vector3(1.0f, 1.0f, 1.0f);
    ASSERT_EQ(enterModel(), PE_OK);
    // The world keeps kinematic bodies in a linked list of their own; the only one here is its
    // head.
    EXPECT_EQ(m_world.m_kinematicRigidBodies, &kinematic);

    stepFrames(10);

    // The rotation about y leaves (0, 3, 0) unchanged, so the expected position is (1, 3, 0).
    const Matrix4 expected = parentMatrix * scaled;
    const Matrix4 pose = kinematic.getBulletTransform();
    EXPECT_NEAR(length(pose.getTranslation() - expected.getTranslation()), 0.0f, 1e-4f);
    // The target's axes have length 2 from its scale. Halving them gives unit axes, since the
    // Bullet pose takes the rotation but not the scale.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(length(pose.getCol(axis).getXYZ() - expected.getCol(axis).getXYZ() * 0.5f), 0.0f, 1e-4f);
    const Vector3 drivenPosition = driven.m_matrix.getTranslation();
    // The dynamic body works the other way round: the simulation writes its position into the
    // matrix that it targets.
    EXPECT_FLOAT_EQ(drivenPosition.getX(), positionOf(falling).getX());
    EXPECT_FLOAT_EQ(drivenPosition.getY(), positionOf(falling).getY());
    EXPECT_LT(drivenPosition.getY(), 10.0f);
    parent.removeChild(follower);
}

TEST_F(PhysicsWorldTest, StepsNeedABulletWorldAndReset_RestoresTheInitialState)
{
    PPhysicsWorld empty;
    // This world never had a model added, so there is no Bullet world yet and stepping answers
    // with an error.
    EXPECT_EQ(empty.beginStep(1.0f / 60.0f, 0.0f), PE_NOT_INITIALISED);
    EXPECT_EQ(empty.updateTargets(), PE_NOT_INITIALISED);

    PPhysicsRigidBody& ball = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 5.0f, 0.0f));
    ball.m_initialLinearVelocity = Vector3(1.0f, 0.0f, 0.0f);
    ASSERT_EQ(enterModel(), PE_OK);
    stepFrames(30);
    EXPECT_LT(positionOf(ball).getY(), 4.0f);
    EXPECT_EQ(ball.reset(), PE_OK);
    EXPECT_FLOAT_EQ(positionOf(ball).getY(), 5.0f);
    // Reset puts back the initial velocity along with the position; the zero in y shows that the
    // speed gained in falling is gone.
    EXPECT_FLOAT_EQ(ball.getLinearVelocity().getX(), 1.0f);
    EXPECT_FLOAT_EQ(ball.getLinearVelocity().getY(), 0.0f);

    EXPECT_EQ(ball.disable(), PE_OK);
    stepFrames(10);
    // While disabled the ball ignores ten frames of gravity and stays exactly where reset put it;
    // after enable it falls again.
    EXPECT_FLOAT_EQ(positionOf(ball).getY(), 5.0f);
    EXPECT_EQ(ball.enable(), PE_OK);
    stepFrames(10);
    EXPECT_LT(positionOf(ball).getY(), 5.0f);
}

TEST_F(PhysicsWorldTest, DestroyingAModelTakesItsBodiesOutOfTheSimulation)
{
    auto model = std::make_unique<PPhysicsModel>();
    auto body = std::make_unique<PPhysicsRigidBody>();
    body->m_shapes.resize(1);
    body->m_shapes[0] = &box(Vector3(1.0f, 1.0f, 1.0f));
    body->m_material = &m_material;
    body->setRigidBodyType(PE_RIGIDBODYTYPE_KINEMATIC);
    model->addRigidBody(*body);
    ASSERT_EQ(m_world.addRigidBody(*model), PE_OK);
    ASSERT_EQ(m_world.getDynamicsWorld()->getNumCollisionObjects(), 1);
    EXPECT_EQ(m_world.m_kinematicRigidBodies, body.get());
    // Adding the same model twice succeeds without linking it twice. A second link would make the
    // model its own successor, and walking the list would never end.
    EXPECT_EQ(m_world.addRigidBody(*model), PE_OK);
    EXPECT_EQ(m_world.m_models, model.get());
    EXPECT_EQ(model->m_next, nullptr);

    // The model goes before its body. Its destructor has to unlink the body from the world's
    // lists, or the world would keep pointers into a model that no longer exists.
    model.reset();
    EXPECT_EQ(m_world.getDynamicsWorld()->getNumCollisionObjects(), 0);
    EXPECT_EQ(m_world.m_kinematicRigidBodies, nullptr);
    EXPECT_EQ(m_world.m_models, nullptr);
    EXPECT_EQ(body->m_model, nullptr);
    // The body keeps its Bullet object after leaving the world; the model never owned it.
    EXPECT_NE(body->getBulletBody(), nullptr);
}

TEST_F(PhysicsWorldTest, AModelMovesFromOneWorldToAnother)
{
    PPhysicsRigidBody& body = addBody(sphere(1.0f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(enterModel(), PE_OK);
    {
        PPhysicsWorld second;
        // The model is not removed from the first world beforehand: adding it to the second does
        // that, so a model is in one world at a time.
        ASSERT_EQ(second.addRigidBody(m_model), PE_OK);
        EXPECT_EQ(m_model.m_world, &second);
        EXPECT_EQ(m_world.m_models, nullptr);
        EXPECT_EQ(m_world.getDynamicsWorld()->getNumCollisionObjects(), 0);
        EXPECT_EQ(second.getDynamicsWorld()->getNumCollisionObjects(), 1);
        EXPECT_EQ(body.m_model, &m_model);
    }
    // The second world was destroyed with the model still inside, so its destructor must clear the
    // model's pointer, or the model would refer to a dead world.
    EXPECT_EQ(m_model.m_world, nullptr);
}

} // namespace
} // namespace Plinth::Testing
