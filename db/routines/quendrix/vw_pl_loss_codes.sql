-- after: 0043_car_editor
-- The loss codes of each vehicle from its damage marks.
CREATE OR REPLACE VIEW vw_pl_loss_codes WITH (security_invoker = true) AS
SELECT i.id AS inventory_id, l.short_description AS loss_code, l.full_description AS loss_code_full
FROM pl_inventory i
CROSS JOIN LATERAL get_loss_codes(
    collision => i.collision, front => i.front, right_front => i.right_front, left_front => i.left_front,
    rear => i.rear, right_rear => i.right_rear, left_rear => i.left_rear, right_side => i.right_side,
    left_side => i.left_side, all_over => i.all_over, undercarriage => i.undercarriage, roll => i.roll,
    fire => i.fire, engine_burn => i.engine_burn, interior_burn => i.interior_burn, total_burn => i.total_burn,
    hail => i.hail, water => i.water, fresh_water => i.fresh_water, salt_water => i.salt_water, theft => i.theft,
    stripped => i.stripped, vandalized => i.vandalized, operable => i.operable, non_operable => i.non_operable,
    primary_damage => i.primary_damage) l;
ALTER VIEW quendrix.vw_pl_loss_codes SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_loss_codes FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_loss_codes TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_loss_codes TO zelto_user;
