#pragma once
// The value types everything above the core computes with. Layouts are fixed because clusters
// store them and reflection describes them as plain float arrays: Vector3 and Point3 keep a
// fourth float that carries no component, matrices are column-major.

namespace Vectormath::Scalar::Aos {

class Vector3;
class Point3;
class Matrix3;

class Vector2 {
public:
    Vector2() = default;
    explicit Vector2(float s) : m_elements{s, s} {}
    Vector2(float x, float y) : m_elements{x, y} {}

    static Vector2 mulPerElem(const Vector2& a, const Vector2& b)
    {
        return {a.getX() * b.getX(), a.getY() * b.getY()};
    }

    float getX() const { return m_elements[0]; }
    float getY() const { return m_elements[1]; }
    Vector2& setX(float x) { m_elements[0] = x; return *this; }
    Vector2& setY(float y) { m_elements[1] = y; return *this; }
    float operator[](int i) const { return m_elements[i]; }
    float& operator[](int i) { return m_elements[i]; }

    Vector2 operator+(const Vector2& v) const { return {getX() + v.getX(), getY() + v.getY()}; }
    Vector2 operator-(const Vector2& v) const { return {getX() - v.getX(), getY() - v.getY()}; }
    Vector2 operator-() const { return {-getX(), -getY()}; }
    Vector2 operator*(float s) const { return {getX() * s, getY() * s}; }
    Vector2 operator/(float s) const { return {getX() / s, getY() / s}; }
    Vector2& operator+=(const Vector2& v) { return *this = *this + v; }
    Vector2& operator-=(const Vector2& v) { return *this = *this - v; }
    Vector2& operator*=(float s) { return *this = *this * s; }

    float m_elements[2];
};

class alignas(16) Vector3 {
public:
    Vector3() = default;
    explicit Vector3(float s) : m_elements{s, s, s, 0.0f} {}
    Vector3(float x, float y, float z) : m_elements{x, y, z, 0.0f} {}
    Vector3(const Vector2& xy, float z) : Vector3(xy.getX(), xy.getY(), z) {}
    explicit Vector3(const Point3& p);

    float getX() const { return m_elements[0]; }
    float getY() const { return m_elements[1]; }
    float getZ() const { return m_elements[2]; }
    Vector3& setX(float x) { m_elements[0] = x; return *this; }
    Vector3& setY(float y) { m_elements[1] = y; return *this; }
    Vector3& setZ(float z) { m_elements[2] = z; return *this; }
    float operator[](int i) const { return m_elements[i]; }
    float& operator[](int i) { return m_elements[i]; }

    Vector3 operator+(const Vector3& v) const { return {getX() + v.getX(), getY() + v.getY(), getZ() + v.getZ()}; }
    Vector3 operator-(const Vector3& v) const { return {getX() - v.getX(), getY() - v.getY(), getZ() - v.getZ()}; }
    Vector3 operator-() const { return {-getX(), -getY(), -getZ()}; }
    Vector3 operator*(float s) const { return {getX() * s, getY() * s, getZ() * s}; }
    Vector3 operator/(float s) const { return {getX() / s, getY() / s, getZ() / s}; }
    Vector3& operator+=(const Vector3& v) { return *this = *this + v; }
    Vector3& operator-=(const Vector3& v) { return *this = *this - v; }
    Vector3& operator*=(float s) { return *this = *this * s; }

    float m_elements[4]; // the fourth float carries no component
};

class alignas(16) Point3 {
public:
    Point3() = default;
    Point3(float x, float y, float z) : m_elements{x, y, z, 0.0f} {}
    explicit Point3(const Vector3& v) : Point3(v.getX(), v.getY(), v.getZ()) {}

    float getX() const { return m_elements[0]; }
    float getY() const { return m_elements[1]; }
    float getZ() const { return m_elements[2]; }
    Point3& setX(float x) { m_elements[0] = x; return *this; }
    Point3& setY(float y) { m_elements[1] = y; return *this; }
    Point3& setZ(float z) { m_elements[2] = z; return *this; }
    float operator[](int i) const { return m_elements[i]; }
    float& operator[](int i) { return m_elements[i]; }

    Point3 operator+(const Vector3& v) const { return {getX() + v.getX(), getY() + v.getY(), getZ() + v.getZ()}; }
    Point3 operator-(const Vector3& v) const { return {getX() - v.getX(), getY() - v.getY(), getZ() - v.getZ()}; }
    Vector3 operator-(const Point3& p) const { return {getX() - p.getX(), getY() - p.getY(), getZ() - p.getZ()}; }
    Point3& operator+=(const Vector3& v) { return *this = *this + v; }
    Point3& operator-=(const Vector3& v) { return *this = *this - v; }

    float m_elements[4]; // the fourth float carries no component
};

inline Vector3::Vector3(const Point3& p) : Vector3(p.getX(), p.getY(), p.getZ()) {}

class alignas(16) Vector4 {
public:
    Vector4() = default;
    explicit Vector4(float s) : m_elements{s, s, s, s} {}
    Vector4(float x, float y, float z, float w) : m_elements{x, y, z, w} {}
    Vector4(const Vector3& xyz, float w) : Vector4(xyz.getX(), xyz.getY(), xyz.getZ(), w) {}
    // A direction: w = 0.
    explicit Vector4(const Vector3& xyz) : Vector4(xyz, 0.0f) {}
    // A position: w = 1.
    explicit Vector4(const Point3& p) : Vector4(p.getX(), p.getY(), p.getZ(), 1.0f) {}

    float getX() const { return m_elements[0]; }
    float getY() const { return m_elements[1]; }
    float getZ() const { return m_elements[2]; }
    float getW() const { return m_elements[3]; }
    Vector3 getXYZ() const { return {getX(), getY(), getZ()}; }
    Vector4& setX(float x) { m_elements[0] = x; return *this; }
    Vector4& setY(float y) { m_elements[1] = y; return *this; }
    Vector4& setZ(float z) { m_elements[2] = z; return *this; }
    Vector4& setW(float w) { m_elements[3] = w; return *this; }
    float operator[](int i) const { return m_elements[i]; }
    float& operator[](int i) { return m_elements[i]; }

    Vector4 operator+(const Vector4& v) const
    {
        return {getX() + v.getX(), getY() + v.getY(), getZ() + v.getZ(), getW() + v.getW()};
    }
    Vector4 operator-(const Vector4& v) const
    {
        return {getX() - v.getX(), getY() - v.getY(), getZ() - v.getZ(), getW() - v.getW()};
    }
    Vector4 operator-() const { return {-getX(), -getY(), -getZ(), -getW()}; }
    Vector4 operator*(float s) const { return {getX() * s, getY() * s, getZ() * s, getW() * s}; }
    Vector4 operator/(float s) const { return {getX() / s, getY() / s, getZ() / s, getW() / s}; }
    Vector4& operator+=(const Vector4& v) { return *this = *this + v; }
    Vector4& operator-=(const Vector4& v) { return *this = *this - v; }
    Vector4& operator*=(float s) { return *this = *this * s; }

    float m_elements[4];
};

class alignas(16) Quat {
public:
    Quat() = default;
    Quat(float x, float y, float z, float w) : m_elements{x, y, z, w} {}
    Quat(const Vector3& xyz, float w) : Quat(xyz.getX(), xyz.getY(), xyz.getZ(), w) {}
    // The unit quaternion of a rotation matrix.
    explicit Quat(const Matrix3& rotation);

    static Quat identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // Rotation by `radians` about a unit axis.
    static Quat rotation(float radians, const Vector3& unitAxis);

    float getX() const { return m_elements[0]; }
    float getY() const { return m_elements[1]; }
    float getZ() const { return m_elements[2]; }
    float getW() const { return m_elements[3]; }
    Vector3 getXYZ() const { return {getX(), getY(), getZ()}; }
    Quat& setX(float x) { m_elements[0] = x; return *this; }
    Quat& setY(float y) { m_elements[1] = y; return *this; }
    Quat& setZ(float z) { m_elements[2] = z; return *this; }
    Quat& setW(float w) { m_elements[3] = w; return *this; }
    float operator[](int i) const { return m_elements[i]; }
    float& operator[](int i) { return m_elements[i]; }

    // Hamilton product: (a * b) rotates by b first, then by a.
    Quat operator*(const Quat& q) const;

    float m_elements[4];
};

// Three columns, each laid out as a Vector3.
class alignas(16) Matrix3 {
public:
    Matrix3() = default;
    Matrix3(const Vector3& col0, const Vector3& col1, const Vector3& col2);
    // The rotation of a unit quaternion.
    explicit Matrix3(const Quat& unitQuat);

    // Rotation by `radians` about a unit axis (callers normalise it).
    static Matrix3 rotation(float radians, const Vector3& unitAxis);
    static Matrix3 scale(const Vector3& factors);

    Vector3 getCol(int c) const { return {m_elements[4 * c], m_elements[4 * c + 1], m_elements[4 * c + 2]}; }
    Matrix3& setCol(int c, const Vector3& v);

    Vector3 operator*(const Vector3& v) const;
    Matrix3 operator*(const Matrix3& m) const;

    float m_elements[12]; // floats 3, 7 and 11 carry no component
};

// Four columns of four floats: float 4c + r is row r of column c; column 3 is the translation.
class alignas(16) Matrix4 {
public:
    Matrix4() = default;
    Matrix4(const Vector4& col0, const Vector4& col1, const Vector4& col2, const Vector4& col3);
    // Basis columns with w = 0, translation with w = 1.
    Matrix4(const Matrix3& basis, const Vector3& translation);
    static Matrix4 identity();
    static Matrix4 rotationY(float radians);
    static Matrix4 rotationZ(float radians);
    static Matrix4 scale(const Vector3& factors);

    Vector4 getCol(int c) const;
    Matrix4& setCol(int c, const Vector4& v);
    float getElem(int col, int row) const { return m_elements[4 * col + row]; }
    Matrix3 getUpper3x3() const;
    Vector3 getTranslation() const { return {m_elements[12], m_elements[13], m_elements[14]}; }
    Matrix4& setTranslation(const Vector3& v);

    // Affine point transform: the bottom row is never read (no perspective divide).
    Point3 operator*(const Point3& p) const;
    // Direction transform by the basis alone.
    Vector3 operator*(const Vector3& v) const;
    Vector4 operator*(const Vector4& v) const;
    Matrix4 operator*(const Matrix4& m) const;

    float m_elements[16];
};

// An affine transform in four Vector3 columns: the basis axes, then the translation.
class alignas(16) Transform3 {
public:
    Transform3() = default;
    Transform3(const Vector3& col0, const Vector3& col1, const Vector3& col2, const Vector3& col3);
    Transform3(const Matrix3& basis, const Vector3& translation);
    static Transform3 identity();

    Vector3 getCol(int c) const { return {m_elements[4 * c], m_elements[4 * c + 1], m_elements[4 * c + 2]}; }
    Transform3& setCol(int c, const Vector3& v);
    Matrix3 getUpper3x3() const { return Matrix3(getCol(0), getCol(1), getCol(2)); }
    Vector3 getTranslation() const { return getCol(3); }

    // Direction transform by the basis alone: the translation is not applied.
    Vector3 operator*(const Vector3& v) const;
    Point3 operator*(const Point3& p) const;
    // Applies the right operand first.
    Transform3 operator*(const Transform3& t) const;

    float m_elements[16]; // floats 3, 7, 11 and 15 carry no component
};

inline Vector2 operator*(float s, const Vector2& v) { return v * s; }
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }
inline Vector4 operator*(float s, const Vector4& v) { return v * s; }

inline float dot(const Vector2& a, const Vector2& b) { return a.getX() * b.getX() + a.getY() * b.getY(); }
inline float dot(const Vector3& a, const Vector3& b)
{
    return a.getX() * b.getX() + a.getY() * b.getY() + a.getZ() * b.getZ();
}
inline float dot(const Vector4& a, const Vector4& b)
{
    return a.getX() * b.getX() + a.getY() * b.getY() + a.getZ() * b.getZ() + a.getW() * b.getW();
}
Vector3 cross(const Vector3& a, const Vector3& b);

inline float lengthSqr(const Vector2& v) { return dot(v, v); }
inline float lengthSqr(const Vector3& v) { return dot(v, v); }
inline float lengthSqr(const Vector4& v) { return dot(v, v); }
float length(const Vector2& v);
float length(const Vector3& v);
float length(const Vector4& v);
// Multiplies by the reciprocal of the length; a zero vector gives non-finite components.
Vector2 normalize(const Vector2& v);
Vector3 normalize(const Vector3& v);
Vector4 normalize(const Vector4& v);
Quat normalize(const Quat& q);

Quat conj(const Quat& q);
// Rotates v by a unit quaternion.
Vector3 rotate(const Quat& unitQuat, const Vector3& v);
Matrix3 transpose(const Matrix3& m);
Matrix4 transpose(const Matrix4& m);
// The general inverse: cofactors over the determinant, no singularity test (a singular matrix
// gives non-finite elements).
Matrix4 inverse(const Matrix4& m);

} // namespace Vectormath::Scalar::Aos
